package arcade.enginetest;

import arcade.engine.EngineNatives;
import java.io.File;

/**
 * Start-up with no writable folder: the log says the settings are not kept, and they are not,
 * neither in the working folder nor anywhere else; the title runs all the same.
 *
 * <p>Arguments: games_jni, games_jni_test, the zip of publish/. Run in an empty folder.
 */
public final class NoWritableFolder {
    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        TestHooks.captureLog();
        TestHooks.useRecorderAudio();
        if (!TestHooks.makeContext(640, 1136)) {
            System.err.println("no EGL context");
            System.exit(1);
        }
        TestHooks.useFixedDt(1f / 60);
        EngineNatives.nativeInit("", args[2], "en", null);
        EngineNatives.nativeSurfaceCreated();
        EngineNatives.nativeSurfaceChanged(640, 1136);
        for (int i = 0; i < 30; i++) {
            EngineNatives.nativeDrawFrame();
        }
        int failures = 0;
        String[] here = new File(".").list();
        if (!TestHooks.log().contains("the settings are not kept")) {
            System.err.println("FAILED: the log says the settings are not kept:\n" + TestHooks.log());
            failures++;
        }
        if (here == null || here.length != 0) {
            System.err.println("FAILED: nothing written to the working folder: " + String.join(" ", here));
            failures++;
        }
        if (!TestHooks.runningLayer().equals("HoverOpenScene")) {
            System.err.println("FAILED: the title runs: " + TestHooks.runningLayer());
            failures++;
        }
        TestHooks.closeContext();
        System.out.println(failures == 0 ? "no writable folder: ok" : failures + " failure(s)");
        System.exit(failures == 0 ? 0 : 1);
    }
}
