package arcade.bridgetest;

import arcade.bridge.AppBridge;
import arcade.engine.EngineNatives;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/** Sends through the native side, answers from another thread and checks the handler ran. */
public final class RoundTrip {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    private static void expectEqual(String got, String want, String what) {
        check(want.equals(got), what + "\n  want: " + want + "\n  got:  " + got);
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]); // the test hooks
        List<String> received = new ArrayList<>();
        AppBridge.setReceiver(envelope -> {
            synchronized (received) {
                received.add(envelope);
            }
            // An app may answer at once, from inside the native send.
            if (envelope.equals("{\"calling_method_name\":\"popWindow\"}")) {
                AppBridge.sendReply("{\"calling_method_name\":\"callBackFromNative\","
                        + "\"calling_method_params\":{\"from\":\"receiver\"}}");
            }
        });

        // The app's own start-up comes first; it hooks the native sends up to this class.
        try {
            String data = Files.createTempDirectory("roundtrip").toString();
            EngineNatives.nativeInit(data, "", "en", null);
        } catch (Throwable t) {
            check(false, "nativeInit: " + t);
        }
        NativeStage.send("afterInit", null);
        synchronized (received) {
            check(received.size() == 1
                            && received.get(0).equals("{\"calling_method_name\":\"afterInit\"}"),
                    "after nativeInit a send reaches the Java side: " + received);
            received.clear();
        }

        NativeStage.setUp("callBackFromNative");
        NativeStage.send("popWindow", null);
        NativeStage.send("popShare", new String[] {"word", "\u6700\u4f73 \ud83d\ude00", "score", "12"});
        NativeStage.send("reportScore", new String[0]);
        NativeStage.send("", null);
        synchronized (received) {
            check(received.size() == 3, "three messages arrive, none for an empty name: " + received);
            if (received.size() == 3) {
                expectEqual(received.get(0), "{\"calling_method_name\":\"popWindow\"}", "no parameters");
                expectEqual(received.get(1),
                        "{\"calling_method_name\":\"popShare\",\"calling_method_params\":"
                                + "{\"score\":\"12\",\"word\":\"\\u6700\\u4F73 \\uD83D\\uDE00\"}}",
                        "parameters, non-ASCII escaped");
                expectEqual(received.get(2),
                        "{\"calling_method_name\":\"reportScore\",\"calling_method_params\":{}}",
                        "an empty dictionary");
            }
        }

        // Replies come from the app's own threads.
        Thread app = new Thread(() -> {
            AppBridge.sendReply("not json");
            AppBridge.sendReply("{\"calling_method_name\":\"unknownReply\"}");
            AppBridge.sendReply("{\"calling_method_name\":\"callBackFromNative\","
                    + "\"calling_method_params\":{\"n\":5,\"w\":\"\u00e9\",\"on\":true}}");
        });
        app.start();
        app.join();
        expectEqual(NativeStage.handled(), "", "nothing runs before the engine steps");
        NativeStage.step(2);
        String both = "sender=7 data=from=receiver\nsender=7 data=n=5,on=1,w=\u00e9\n";
        expectEqual(NativeStage.handled(), both,
                "the handler ran on its node once per reply, in order, with the reply's data");
        NativeStage.step(2);
        expectEqual(NativeStage.handled(), both, "and only once");
        NativeStage.tearDown();

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("bridge round trip: ok");
    }
}
