package arcade.bridge;

/**
 * The Java half of the message bridge. The native side calls {@link #onNativeMessage} with each
 * message envelope (JSON text); the app answers, from any thread, through {@link #sendReply}.
 * The native side attaches to this class when the library starts (EngineNatives.nativeInit).
 */
public final class AppBridge {
    /** What the app does with a message. */
    public interface Receiver {
        void onMessage(String envelope);
    }

    private static volatile Receiver receiver;

    private AppBridge() {}

    public static void setReceiver(Receiver r) {
        receiver = r;
    }

    /** Called by the native side, on the engine's thread, once per message. */
    public static void onNativeMessage(String envelope) {
        Receiver r = receiver;
        if (r != null) {
            r.onMessage(envelope);
        }
    }

    /** Queues a reply envelope for the engine; it is handled at the engine's next frame. */
    public static native void sendReply(String envelope);
}
