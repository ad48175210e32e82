package arcade.enginetest;

import arcade.engine.EngineNatives;
import java.util.List;

/**
 * What the JVM runs of the glue share: the two libraries, a context, checks counted to the
 * end, frames, and taps sent as the view sends them. One run a JVM, so the state is static.
 */
final class Harness {
    private static int failures = 0;
    private static int surfaceW = 640, surfaceH = 1136;

    private Harness() {}

    /** Loads games_jni and games_jni_test, the run's first two arguments. */
    static void load(String[] args) {
        System.load(args[0]);
        System.load(args[1]);
    }

    /** The surface the taps are sent to, in pixels. */
    static void useSurface(int w, int h) {
        surfaceW = w;
        surfaceH = h;
    }

    /** A w x h context current on this thread (and the taps' surface); the run ends without. */
    static void contextOrExit(int w, int h) {
        useSurface(w, h);
        if (!TestHooks.makeContext(w, h)) {
            System.err.println("no EGL context");
            System.exit(1);
        }
    }

    static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok: " + what);
        } else {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    static void frames(int n) {
        for (int i = 0; i < n; i++) {
            EngineNatives.nativeDrawFrame();
        }
    }

    /**
     * A tap at design points (320 wide, origin bottom left), sent as the view does: surface
     * pixels from the top left.
     */
    static void tap(float x, float y) {
        int[] ids = {0};
        float[] xs = {x * surfaceW / 320f};
        float[] ys = {surfaceH - y * surfaceW / 320f};
        EngineNatives.nativeTouchesBegan(ids, xs, ys);
        EngineNatives.nativeTouchesEnded(ids, xs, ys);
    }

    static boolean anyContains(List<String> list, String text) {
        synchronized (list) {
            for (String s : list) {
                if (s.contains(text)) {
                    return true;
                }
            }
        }
        return false;
    }

    /** Ends the run: status 1 when a check failed, else the line and status 0. */
    static void finish(String passed) {
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println(passed);
    }
}
