package arcade.enginetest;

/** Test hooks of games_jni_test: the EGL context, the clock, recorded audio and probes. */
final class TestHooks {
    private TestHooks() {}

    /** A GLES 2 context current on this thread, drawing into a w x h frame buffer. */
    static native boolean makeContext(int w, int h);

    /** Drops the context, and every GL object in it, and makes a new one current. */
    static native boolean replaceContext();

    static native void closeContext();

    /** The context goes, and every GL object in it, without the glue being told. */
    static native void dropContext();

    /** The glue's clock and the device's clock read the time given to setTime from now on. */
    static native void useTestClock();

    static native void setTime(double seconds);

    /** Steps of play the glue's frame loop has run. */
    static native long steps();

    static native int queuedEvents();

    /** The running scene's nodes, one a line, with what a player sees of each. */
    static native String sceneDigest();

    /** Sends the message through the bridge from a new native thread, and waits for it. */
    static native void sendFromNativeThread(String name);

    static native void useFixedDt(float dt);

    static native void useRecorderAudio();

    /** The OpenAL backend on a loopback device, its samples kept; false when it cannot open. */
    static native boolean useLoopbackAudio();

    /** The loudest sample rendered since the last ask; -1 when none was rendered. */
    static native float soundPeak();

    /** The audio calls since the last ask ("pauseMusic pauseAllEffects"). */
    static native String audioCalls();

    /** Keeps every log line from now on (they still go to stderr). */
    static native void captureLog();

    static native String log();

    /** The application object's address; 0 before there is one. */
    static native long app();

    static native String language();

    static native String fullPath(String name);

    /** "HoverOpenScene", "HoverGameScene", "TightropeMain", "other" or "none". */
    static native String runningLayer();

    static native boolean loopRunning();

    static native float lastDt();

    static native long frames();

    /** Distinct colours on a 16-pixel grid of the last frame. */
    static native int distinctColours();

    /** The last frame, RGBA rows bottom-up. */
    static native byte[] frame();

    /** Registers a handler for the reply on the running scene. */
    static native void expectReply(String name);

    /** One line per handled reply: "key=value,...". */
    static native String replies();
}
