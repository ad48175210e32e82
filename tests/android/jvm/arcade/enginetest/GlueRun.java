package arcade.enginetest;

import static arcade.enginetest.Harness.anyContains;
import static arcade.enginetest.Harness.check;
import static arcade.enginetest.Harness.frames;
import static arcade.enginetest.Harness.tap;

import arcade.bridge.AppBridge;
import arcade.engine.EngineNatives;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/**
 * The library on the JVM as the app's view drives it: start-up with the assets in a zip, the
 * surface and frames on this thread (with an EGL context current), touches, pause and resume,
 * the drawn pixels, the bridge both ways and a new GL context in mid-game.
 *
 * <p>Arguments: games_jni, games_jni_test, the zip of publish/.
 */
public final class GlueRun {
    private static final int W = 640, H = 1136;

    public static void main(String[] args) throws Exception {
        Harness.load(args);
        String zip = args[2];
        List<String> received = new ArrayList<>();
        AppBridge.setReceiver(envelope -> {
            synchronized (received) {
                received.add(envelope);
            }
        });
        TestHooks.captureLog();
        TestHooks.useRecorderAudio();
        Harness.contextOrExit(W, H);
        TestHooks.useFixedDt(1f / 60);

        // Start-up: the writable folder, the assets from the zip, a Japanese phone.
        String data = Files.createTempDirectory("gluerun").toString();
        EngineNatives.nativeInit(data, zip, "ja-JP", null);
        long app = TestHooks.app();
        check(app != 0, "nativeInit creates the application object");
        check(TestHooks.language().equals("ja"), "the language from the locale: " + TestHooks.language());
        String strings = TestHooks.fullPath("publish/resources-iphonehd/Strings.plist");
        check(strings.startsWith(zip + "/"), "assets are read from the zip: " + strings);
        EngineNatives.nativeInit(data + "/other", "/nowhere", "en", null);
        check(TestHooks.app() == app, "a second nativeInit makes no second application object");
        check(TestHooks.language().equals("ja"), "and changes nothing");
        check(TestHooks.log().contains("this call does nothing"), "and says so in the log");

        // 1. The first surface launches the app; frames run the Hover title.
        frames(2);
        check(TestHooks.frames() == 0, "no frame before there is a surface");
        EngineNatives.nativeSurfaceCreated();
        EngineNatives.nativeSurfaceChanged(W, H);
        frames(30);
        check(TestHooks.runningLayer().equals("HoverOpenScene"), "the title runs: " + TestHooks.runningLayer());
        check(TestHooks.frames() == 30, "30 frames stepped: " + TestHooks.frames());
        check(anyContains(received, "\"showBanner\""), "the title's message reached Java: " + received);

        // 2. Play, tapped through the touch natives; the touch waits for the next frame.
        tap(160, 274);
        check(TestHooks.runningLayer().equals("HoverOpenScene"), "the tap is queued, not applied");
        frames(40);
        check(TestHooks.runningLayer().equals("HoverGameScene"), "Play opens the play scene: " + TestHooks.runningLayer());

        // 3. Pause and resume.
        TestHooks.audioCalls();
        EngineNatives.nativePause();
        check(TestHooks.loopRunning() && TestHooks.audioCalls().isEmpty(), "pause waits for the next frame");
        frames(1);
        check(!TestHooks.loopRunning(), "pause stops the loop");
        String calls = TestHooks.audioCalls();
        check(calls.equals("pauseMusic pauseAllEffects"), "the background hook ran: " + calls);
        long stopped = TestHooks.frames();
        frames(5);
        check(TestHooks.frames() == stopped, "no frame steps while paused");
        EngineNatives.nativeResume();
        frames(1);
        check(TestHooks.loopRunning(), "resume restarts the loop");
        calls = TestHooks.audioCalls();
        check(calls.equals("resumeMusic resumeAllEffects"), "the foreground hook ran: " + calls);
        check(TestHooks.lastDt() == 0f, "the first dt after resume is 0: " + TestHooks.lastDt());
        frames(1);
        check(Math.abs(TestHooks.lastDt() - 1f / 60) < 1e-6, "then the frame's dt: " + TestHooks.lastDt());

        // A size GL cannot draw is refused as the desktop host's --size is; frames go on.
        EngineNatives.nativeSurfaceChanged(1 << 20, H);
        check(TestHooks.log().contains("surface of 1048576x1136 ignored"), "a surface too large is refused");
        frames(1);
        check(TestHooks.frame().length == W * H * 4, "and the frame keeps its size");
        // Touches at no finite position are logged and dropped.
        EngineNatives.nativeTouchesBegan(new int[] {3, 4}, new float[] {Float.NaN, 10},
                new float[] {10, Float.POSITIVE_INFINITY});
        check(TestHooks.queuedEvents() == 0, "touches at NaN and infinity are dropped");
        check(TestHooks.log().contains("touch 3 at (nan, 10) dropped: not a finite position"),
                "and logged: " + TestHooks.log());
        // The system is short of memory: the engine hears of it at the next frame.
        EngineNatives.nativeTrimMemory(15);
        frames(1);
        check(TestHooks.log().contains("memory trim:"), "onTrimMemory reaches the engine");

        // 4. The last frame was drawn.
        int colours = TestHooks.distinctColours();
        check(colours >= 3, "the play scene is drawn: " + colours + " colours");

        // 5. A reply from another Java thread is handled on the engine's thread, in its frames.
        TestHooks.expectReply("callBackFromNative");
        Thread other = new Thread(() -> AppBridge.sendReply("{\"calling_method_name\":\"callBackFromNative\","
                + "\"calling_method_params\":{\"from\":\"app\"}}"));
        other.start();
        other.join();
        check(TestHooks.replies().isEmpty(), "the reply waits for a frame");
        // Turned into an action of its node in one frame, run in the next.
        frames(2);
        check(TestHooks.replies().equals("from=app\n"), "the reply is handled: " + TestHooks.replies());

        // A new GL context in mid-game: everything GL is made again before the next frame.
        check(TestHooks.replaceContext(), "a new EGL context");
        EngineNatives.nativeSurfaceCreated();
        EngineNatives.nativeSurfaceChanged(W, H);
        frames(1);
        int after = TestHooks.distinctColours();
        check(after >= 3, "the frame after a new context is drawn: " + after + " colours");
        check(TestHooks.log().contains("GL object(s) rebuilt"), "the GL objects were rebuilt");
        String log = TestHooks.log();
        check(!log.contains("could not be reloaded") && !log.contains("failed to")
                && !log.contains("incomplete"), "nothing failed to come back: " + log);

        // The glue's own clock: a stall of 0.3 s between two frames advances play by the cap
        // (0.1 s) at most.
        TestHooks.useFixedDt(0);
        frames(2);
        long before = TestHooks.steps();
        Thread.sleep(300);
        frames(1);
        long stepped = TestHooks.steps() - before;
        System.out.println("after a 0.3 s stall: " + stepped + " step(s) of 1/60 s, last dt "
                + TestHooks.lastDt());
        check(stepped >= 5 && stepped * (1.0 / 60) <= 0.1 + 1e-9,
                "one frame after a stall plays at most 0.1 s: " + stepped + " steps");
        check(TestHooks.lastDt() <= 0.1f, "and no step is longer than the cap: " + TestHooks.lastDt());

        TestHooks.closeContext();
        Harness.finish("glue run: ok");
    }
}
