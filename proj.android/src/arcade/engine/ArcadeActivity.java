package arcade.engine;

import android.app.Activity;
import android.os.Bundle;
import java.util.Locale;

/**
 * Android only (compiles with the Android SDK): loads games_jni, starts the library and shows
 * its view. The assets are read from the APK itself (its assets/ folder holds publish/); an
 * intent extra "game" opens that game instead of the app's own first scene.
 */
public class ArcadeActivity extends Activity {
    private ArcadeView view;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        System.loadLibrary("games_jni");
        EngineNatives.nativeInit(getFilesDir().getAbsolutePath(),
                getApplicationInfo().sourceDir + "!/assets", Locale.getDefault().toLanguageTag(),
                getIntent().getStringExtra("game"));
        view = new ArcadeView(this);
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
    }
}
