package arcade.enginetest;

import static arcade.enginetest.Harness.tap;

import arcade.engine.EngineNatives;
import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/**
 * The glue driven at a display's rate, as GLSurfaceView does on a 60, 90 or 120 Hz phone: ten
 * seconds of Hover (the title, Play, a flight of taps) with the frames' clock at that rate, each
 * in a JVM of its own. Play must step 60 times a second at every rate, and the game's state
 * after 10 s (every node of the scene, and the frame drawn) must be the 60 Hz run's.
 *
 * <p>Arguments: games_jni, games_jni_test, the zip of publish/ [, a rate: run that one alone and
 * print what it saw].
 */
public final class PacingRun {
    private static final int W = 320, H = 568;
    private static final int[] RATES = {60, 90, 120};
    private static final double SECONDS = 10;

    // What a run saw, as lines: "steps N", "frames N", "digest HASH", "pixels HASH", then the
    // digest itself.
    private static void runAt(String[] args, int hz) throws Exception {
        Harness.load(args);
        TestHooks.useRecorderAudio();
        Harness.contextOrExit(W, H);
        TestHooks.useTestClock();
        String data = Files.createTempDirectory("pacing").toString();
        EngineNatives.nativeInit(data, args[2], "en", null);
        EngineNatives.nativeSurfaceCreated();
        EngineNatives.nativeSurfaceChanged(W, H);
        int frames = (int) Math.round(SECONDS * hz);
        for (int k = 0; k <= frames; k++) {
            double t = (double) k / hz;
            TestHooks.setTime(t);
            // Touches come at the same moments at every rate: Play at 1 s, then a tap every
            // 0.4 s to keep the flyer up.
            if (k == hz) {
                tap(160, 274);
            } else if (k > 2 * hz && (k * 5) % (2 * hz) == 0) {
                tap(160, 100);
            }
            EngineNatives.nativeDrawFrame();
        }
        String digest = TestHooks.sceneDigest();
        byte[] px = TestHooks.frame();
        System.out.println("steps " + TestHooks.steps());
        System.out.println("frames " + (frames + 1));
        System.out.println("scene " + TestHooks.runningLayer());
        System.out.println("digest " + Integer.toHexString(digest.hashCode()));
        System.out.println("pixels " + Integer.toHexString(java.util.Arrays.hashCode(px)));
        System.out.print(digest);
        TestHooks.closeContext();
    }

    private static List<String> child(String[] args, int hz) throws Exception {
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        ProcessBuilder pb = new ProcessBuilder(java, "-Xcheck:jni", "-cp",
                System.getProperty("java.class.path"), PacingRun.class.getName(), args[0], args[1],
                args[2], Integer.toString(hz));
        pb.redirectError(ProcessBuilder.Redirect.INHERIT);
        Process p = pb.start();
        List<String> lines = new ArrayList<>();
        try (BufferedReader in = new BufferedReader(
                new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8))) {
            for (String l; (l = in.readLine()) != null;) {
                lines.add(l);
            }
        }
        if (p.waitFor() != 0) {
            throw new IllegalStateException("the " + hz + " Hz run failed");
        }
        return lines;
    }

    private static String field(List<String> lines, String name) {
        for (String l : lines) {
            if (l.startsWith(name + " ")) {
                return l.substring(name.length() + 1);
            }
        }
        return "";
    }

    public static void main(String[] args) throws Exception {
        if (args.length > 3) {
            runAt(args, Integer.parseInt(args[3]));
            return;
        }
        int failures = 0;
        List<String> base = null;
        for (int hz : RATES) {
            List<String> run = child(args, hz);
            long steps = Long.parseLong(field(run, "steps"));
            System.out.printf("%d Hz: %s frames, %d steps in %.0f s = %.2f steps a second, scene %s,"
                    + " digest %s, pixels %s%n", hz, field(run, "frames"), steps, SECONDS,
                    steps / SECONDS, field(run, "scene"), field(run, "digest"), field(run, "pixels"));
            if (Math.abs(steps / SECONDS - 60) > 0.2) {
                System.err.println("FAILED: " + hz + " Hz steps " + steps / SECONDS + " a second, not 60");
                failures++;
            }
            if (base == null) {
                run.removeIf(l -> l.startsWith("frames "));
                base = run;
                if (!field(run, "scene").equals("HoverGameScene")) {
                    System.err.println("FAILED: the run did not reach the play scene");
                    failures++;
                }
                continue;
            }
            // Everything but the count of frames shown is the same.
            run.removeIf(l -> l.startsWith("frames "));
            if (!run.equals(base)) {
                failures++;
                System.err.println("FAILED: the " + hz + " Hz run differs from the 60 Hz run");
                for (int i = 0; i < Math.min(run.size(), base.size()); i++) {
                    if (!run.get(i).equals(base.get(i))) {
                        System.err.println("  first at line " + i + ": " + run.get(i) + "  (60 Hz: "
                                + base.get(i) + ")");
                        break;
                    }
                }
            }
        }
        if (failures > 0) {
            System.exit(1);
        }
        System.out.println("pacing: ok");
    }
}
