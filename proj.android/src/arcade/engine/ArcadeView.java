package arcade.engine;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Android only (compiles with the Android SDK): forwards the surface, frames and touches. The
 * display may draw at 90 or 120 Hz: the engine steps play 60 times a second whatever the rate
 * and draws the latest state on every frame asked for.
 */
public final class ArcadeView extends GLSurfaceView implements GLSurfaceView.Renderer {
    public ArcadeView(Context context) {
        super(context);
        setEGLContextClientVersion(2);
        setEGLConfigChooser(8, 8, 8, 8, 0, 8); // clipping needs a stencil
        // The context, and every texture in it, lives through a pause where the device can keep
        // it, so a resume reloads nothing. A device that loses it anyway reports a new surface
        // (onSurfaceCreated), and the engine makes its GL objects again before the next frame.
        setPreserveEGLContextOnPause(true);
        setRenderer(this);
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        EngineNatives.nativeSurfaceCreated();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        EngineNatives.nativeSurfaceChanged(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        EngineNatives.nativeDrawFrame();
    }

    @Override
    public void onPause() {
        // Writes what the settings store held back, on this thread, before Android may end the
        // process; the background hook runs on the GL thread.
        EngineNatives.nativePause();
        // One more frame on the GL thread, before it sleeps, so the pause is applied now.
        queueEvent(EngineNatives::nativeDrawFrame);
        super.onPause();
    }

    @Override
    public void onResume() {
        super.onResume();
        EngineNatives.nativeResume();
    }

    @Override
    public boolean onTouchEvent(MotionEvent e) {
        int action = e.getActionMasked();
        if (action == MotionEvent.ACTION_DOWN || action == MotionEvent.ACTION_POINTER_DOWN
                || action == MotionEvent.ACTION_UP || action == MotionEvent.ACTION_POINTER_UP) {
            int i = e.getActionIndex();
            int[] ids = {e.getPointerId(i)};
            float[] xs = {e.getX(i)};
            float[] ys = {e.getY(i)};
            if (action == MotionEvent.ACTION_DOWN || action == MotionEvent.ACTION_POINTER_DOWN) {
                EngineNatives.nativeTouchesBegan(ids, xs, ys);
            } else {
                EngineNatives.nativeTouchesEnded(ids, xs, ys);
            }
            return true;
        }
        int n = e.getPointerCount();
        int[] ids = new int[n];
        float[] xs = new float[n];
        float[] ys = new float[n];
        for (int i = 0; i < n; i++) {
            ids[i] = e.getPointerId(i);
            xs[i] = e.getX(i);
            ys[i] = e.getY(i);
        }
        if (action == MotionEvent.ACTION_MOVE) {
            EngineNatives.nativeTouchesMoved(ids, xs, ys);
        } else if (action == MotionEvent.ACTION_CANCEL) {
            EngineNatives.nativeTouchesCancelled(ids, xs, ys);
        }
        return true;
    }
}
