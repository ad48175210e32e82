package arcade.engine;

/**
 * The natives of games_jni that the app's view and activity call. Plain Java: it needs nothing
 * from the Android SDK, so it also runs on a desktop JVM.
 *
 * <p>Threads: {@link #nativeInit} on the UI thread before the view exists; the surface and frame
 * natives on the GL thread; touches, pause and resume on the UI thread (or any other). Those
 * are queued and applied on the GL thread at the start of the next {@link #nativeDrawFrame}.
 */
public final class EngineNatives {
    private EngineNatives() {}

    /**
     * Brings up the library once per process: the writable folder (settings store, share
     * pictures), the asset source (a folder, or an archive such as "base.apk!/assets"), the
     * device's locale (a BCP 47 tag such as "zh-Hans-CN") and the game to open, or null for
     * the app's own first scene. A second call (the activity made again while the process
     * lives) leaves the library as it runs, with its GL objects made again in the next
     * surface's context, and opens the game it names, if any, at the next frame.
     */
    public static native void nativeInit(String writableDir, String assetSource, String locale,
            String game);

    /** A GL context is current: the first, or a new one after the old one was lost. */
    public static native void nativeSurfaceCreated();

    /** The surface's size in pixels; the first one launches the app. */
    public static native void nativeSurfaceChanged(int width, int height);

    /** One frame: the queued events, then the engine's step and draw. */
    public static native void nativeDrawFrame();

    /** Touches in surface pixels from the top left, several per event; ids stay with a finger. */
    public static native void nativeTouchesBegan(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesMoved(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnded(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancelled(int[] ids, float[] xs, float[] ys);

    /** The app goes to the background: the app's hook runs and the frame loop stops. */
    public static native void nativePause();

    /** The app is back: the app's hook runs and the loop restarts; the first dt is 0. */
    public static native void nativeResume();

    /**
     * The system is short of memory (the activity's onTrimMemory level): at the next frame the
     * engine releases the textures and font atlases that no running scene holds.
     */
    public static native void nativeTrimMemory(int level);
}
