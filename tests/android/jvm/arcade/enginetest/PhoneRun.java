package arcade.enginetest;

import static arcade.enginetest.Harness.anyContains;
import static arcade.enginetest.Harness.check;
import static arcade.enginetest.Harness.tap;

import arcade.bridge.AppBridge;
import arcade.engine.EngineNatives;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.TimeUnit;

/**
 * The library on the JVM as a phone runs it: frames on a GL thread of its own (an EGL context
 * current there, a frame every 8 ms as a 120 Hz display asks), touches, pause and resume from
 * this thread (the UI thread), the activity made again in mid-game (a second nativeInit naming a
 * game, then a new GL thread with a new context) and a bridge message sent from a native thread
 * the JVM has never seen.
 *
 * <p>Arguments: games_jni, games_jni_test, the zip of publish/.
 */
public final class PhoneRun {
    private static final int W = 640, H = 1136;

    /** A GLSurfaceView's thread: its own context, frames until stopped, queued work between. */
    static final class GlThread extends Thread {
        private final ConcurrentLinkedQueue<Runnable> events = new ConcurrentLinkedQueue<>();
        private volatile boolean running = true;
        volatile boolean drawing = true;
        volatile long framesDrawn = 0;
        volatile boolean started = false;

        GlThread(String name) {
            super(name);
        }

        @Override
        public void run() {
            if (!TestHooks.makeContext(W, H)) {
                System.err.println("no EGL context on " + getName());
                return;
            }
            EngineNatives.nativeSurfaceCreated();
            EngineNatives.nativeSurfaceChanged(W, H);
            started = true;
            while (running) {
                for (Runnable r; (r = events.poll()) != null;) {
                    r.run();
                }
                if (drawing) {
                    EngineNatives.nativeDrawFrame();
                    framesDrawn++;
                }
                try {
                    Thread.sleep(8);
                } catch (InterruptedException e) {
                    return;
                }
            }
            for (Runnable r; (r = events.poll()) != null;) {
                r.run();
            }
            // The activity is destroyed: its surface and context go, the library stays.
            TestHooks.dropContext();
        }

        /** What GLSurfaceView.queueEvent does, waiting for the answer. */
        <T> T onGl(Callable<T> work) throws Exception {
            CompletableFuture<T> f = new CompletableFuture<>();
            events.add(() -> {
                try {
                    f.complete(work.call());
                } catch (Exception e) {
                    f.completeExceptionally(e);
                }
            });
            return f.get(20, TimeUnit.SECONDS);
        }

        void finish() throws InterruptedException {
            running = false;
            join(20000);
        }
    }

    private static void waitFor(GlThread gl, long frames) throws Exception {
        long until = gl.framesDrawn + frames;
        long deadline = System.nanoTime() + 20_000_000_000L;
        while (gl.framesDrawn < until && System.nanoTime() < deadline) {
            Thread.sleep(5);
        }
    }

    public static void main(String[] args) throws Exception {
        Harness.load(args);
        Harness.useSurface(W, H);
        String zip = args[2];
        List<String> received = new ArrayList<>();
        List<String> receivedOn = new ArrayList<>();
        AppBridge.setReceiver(envelope -> {
            synchronized (received) {
                received.add(envelope);
                receivedOn.add(Thread.currentThread().getName());
            }
        });
        TestHooks.captureLog();
        TestHooks.useRecorderAudio();
        String data = Files.createTempDirectory("phonerun").toString();

        // The activity's onCreate, on this (the UI) thread; the view's GL thread starts.
        EngineNatives.nativeInit(data, zip, "en", null);
        GlThread gl = new GlThread("GLThread 1");
        gl.start();
        waitFor(gl, 30);
        check(gl.started && "HoverOpenScene".equals(gl.onGl(TestHooks::runningLayer)),
                "the title runs on the GL thread");

        // Play, tapped from the UI thread while frames run; then a flood of moves.
        tap(160, 274);
        waitFor(gl, 60);
        check("HoverGameScene".equals(gl.onGl(TestHooks::runningLayer)), "Play opens the play scene");
        for (int i = 0; i < 5000; i++) {
            EngineNatives.nativeTouchesMoved(new int[] {7}, new float[] {i % 600}, new float[] {500});
        }
        int queued = TestHooks.queuedEvents();
        check(queued <= 2, "5000 moves from the UI thread wait as one: " + queued + " queued");

        // Pause: the view stops drawing after one more frame; resume draws again.
        EngineNatives.nativePause();
        gl.onGl(() -> {
            EngineNatives.nativeDrawFrame();
            return null;
        });
        gl.drawing = false;
        check(!gl.onGl(TestHooks::loopRunning), "pause stops the loop");
        for (int i = 0; i < 1000; i++) {
            EngineNatives.nativeResume();
            EngineNatives.nativePause();
        }
        check(TestHooks.queuedEvents() <= 1, "resume and pause, 1000 times while paused, cancel out: "
                + TestHooks.queuedEvents());

        // The activity is destroyed and made again while the process lives: its new intent
        // names a game. A second nativeInit on the UI thread, a new GL thread, a new context.
        gl.finish();
        EngineNatives.nativeInit(data, zip, "en", "tightrope");
        check(TestHooks.log().contains("opening the game tightrope"), "the second nativeInit takes the game");
        GlThread gl2 = new GlThread("GLThread 2");
        gl2.start();
        EngineNatives.nativeResume();
        waitFor(gl2, 40);
        check(gl2.onGl(TestHooks::loopRunning), "resume on the new activity restarts the loop");
        check("TightropeMain".equals(gl2.onGl(TestHooks::runningLayer)),
                "the intent's game runs: " + gl2.onGl(TestHooks::runningLayer));
        int colours = gl2.onGl(TestHooks::distinctColours);
        check(colours >= 3, "it is drawn in the new context: " + colours + " colours");
        String log = TestHooks.log();
        check(log.contains("GL object(s) rebuilt"), "the GL objects were made again in the new context");
        check(!log.contains("could not be reloaded") && !log.contains("failed to")
                && !log.contains("incomplete"), "and all came back");

        // A message from a thread of the native side's own.
        TestHooks.sendFromNativeThread("fromNativeThread");
        check(anyContains(received, "\"fromNativeThread\""), "a message from a native thread reaches Java");
        synchronized (received) {
            String on = receivedOn.get(received.size() - 1);
            check(!on.startsWith("GLThread") && !on.equals(Thread.currentThread().getName()),
                    "on that thread, attached to the JVM: " + on);
        }

        // The glue closes while its context is current: on the GL thread.
        gl2.onGl(() -> {
            TestHooks.closeContext();
            return null;
        });
        gl2.finish();
        Harness.finish("phone run: ok");
    }
}
