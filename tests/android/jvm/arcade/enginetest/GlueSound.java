package arcade.enginetest;

import static arcade.enginetest.Harness.check;
import static arcade.enginetest.Harness.frames;
import static arcade.enginetest.Harness.tap;

import arcade.engine.EngineNatives;
import java.nio.file.Files;

/**
 * The glue's sound through the OpenAL backend on a loopback device, one frame of samples per
 * drawn frame: a tap's sound is in the samples, the app's pause makes them silent (the device
 * pauses) and resume brings the sound back.
 *
 * <p>Arguments: games_jni, games_jni_test, the zip of publish/.
 */
public final class GlueSound {
    private static final int W = 640, H = 1136;

    public static void main(String[] args) throws Exception {
        Harness.load(args);
        String zip = args[2];
        TestHooks.captureLog();
        if (!TestHooks.useLoopbackAudio()) {
            System.err.println("no loopback device");
            System.exit(1);
        }
        Harness.contextOrExit(W, H);
        TestHooks.useFixedDt(1f / 60);
        EngineNatives.nativeInit(Files.createTempDirectory("gluesound").toString(), zip, "en", null);
        check(!TestHooks.log().contains("no sound output device"),
                "nativeInit keeps the backend chosen before it");
        EngineNatives.nativeSurfaceCreated();
        EngineNatives.nativeSurfaceChanged(W, H);
        frames(30);
        tap(160, 274);  // Play
        frames(40);
        check(TestHooks.runningLayer().equals("HoverGameScene"), "play runs: " + TestHooks.runningLayer());
        float before = TestHooks.soundPeak();
        check(before >= 0 && before < 0.01f, "quiet before the first touch of the game: " + before);

        // The first touch starts the blade's loop: heard in the samples of its frames.
        tap(300, 100);
        frames(10);
        float playing = TestHooks.soundPeak();
        check(playing > 0.05f, "the tap's sound is in the samples: " + playing);

        EngineNatives.nativePause();
        frames(1);  // the pause is applied in this frame
        TestHooks.soundPeak();
        frames(20);
        float paused = TestHooks.soundPeak();
        check(paused == 0f, "paused: the frames' samples are silent: " + paused);

        EngineNatives.nativeResume();
        frames(20);
        float resumed = TestHooks.soundPeak();
        check(resumed > 0.05f, "resumed: the sound is back: " + resumed);

        Harness.finish("glue sound: tap " + playing + ", paused " + paused + ", resumed " + resumed);
    }
}
