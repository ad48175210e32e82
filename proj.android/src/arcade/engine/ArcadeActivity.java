package arcade.engine;

import android.app.Activity;
import android.content.Intent;
import android.content.pm.ActivityInfo;
import android.os.Bundle;
import java.util.Locale;

/**
 * Android only (compiles with the Android SDK): loads games_jni, starts the library and shows
 * its view. The assets are read from the APK itself (its assets/ folder holds publish/); an
 * intent extra "game" opens that game instead of the app's own first scene, at start-up or,
 * when the library already runs, in a new intent or an activity made again. The games are laid
 * out for portrait: the activity keeps to it (here and in AndroidManifest.xml).
 */
public class ArcadeActivity extends Activity {
    private ArcadeView view;

    private void init(Intent intent) {
        EngineNatives.nativeInit(getFilesDir().getAbsolutePath(),
                getApplicationInfo().sourceDir + "!/assets", Locale.getDefault().toLanguageTag(),
                intent == null ? null : intent.getStringExtra("game"));
    }

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        setRequestedOrientation(ActivityInfo.SCREEN_ORIENTATION_PORTRAIT);
        System.loadLibrary("games_jni");
        // The first call brings the library up; one from an activity made again opens the
        // intent's game in the library as it runs.
        init(getIntent());
        view = new ArcadeView(this);
        setContentView(view);
    }

    @Override
    protected void onNewIntent(Intent intent) {
        super.onNewIntent(intent);
        setIntent(intent);
        if (intent.getStringExtra("game") != null) {
            init(intent);
        }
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

    @Override
    public void onTrimMemory(int level) {
        super.onTrimMemory(level);
        EngineNatives.nativeTrimMemory(level);
    }
}
