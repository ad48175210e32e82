package arcade.bridgetest;

/** Test hooks of games_jni: a stage with one node registered for a reply. */
final class NativeStage {
    private NativeStage() {}

    /** Runs a scene with a node tagged 7 registered for the reply name, and attaches the bridge. */
    static native void setUp(String replyName);

    /** Sends a message; keysAndValues null for none, else key, value, key, value... */
    static native void send(String name, String[] keysAndValues);

    /** Steps the engine the given number of frames at 1/60 s. */
    static native void step(int frames);

    /** One line per handler run: "sender=<tag> data=<key>=<value>,..." or "data=none". */
    static native String handled();

    static native void tearDown();
}
