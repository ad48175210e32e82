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
        Harness.load(args);
        TestHooks.captureLog();
        TestHooks.useRecorderAudio();
        Harness.contextOrExit(640, 1136);
        TestHooks.useFixedDt(1f / 60);
        EngineNatives.nativeInit("", args[2], "en", null);
        EngineNatives.nativeSurfaceCreated();
        EngineNatives.nativeSurfaceChanged(640, 1136);
        Harness.frames(30);
        String[] here = new File(".").list();
        Harness.check(TestHooks.log().contains("the settings are not kept"),
                "the log says the settings are not kept:\n" + TestHooks.log());
        Harness.check(here != null && here.length == 0,
                "nothing written to the working folder: " + (here == null ? "" : String.join(" ", here)));
        Harness.check(TestHooks.runningLayer().equals("HoverOpenScene"),
                "the title runs: " + TestHooks.runningLayer());
        TestHooks.closeContext();
        Harness.finish("no writable folder: ok");
    }
}
