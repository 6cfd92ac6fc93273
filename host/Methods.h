/*
 * Pairs the name of an activity method with its JNI signature as compile-time constants, so that
 * code defining a method and code looking it up can share one spelling. TestHost walks the array
 * at the end to define the methods on its activity, and uses single entries as keys for its
 * answers. The pairs point at string literals, so nothing here needs freeing or setting up first.
 */
#pragma once

namespace host {

// The activity's instance methods the game calls, by name and signature.
struct MethodSpec {
  const char* name;
  // JNI notation: argument types inside the parentheses, the result after them. "(I)V" takes an
  // int and returns nothing; "()Z" takes nothing and returns a boolean.
  const char* signature;
};

constexpr MethodSpec kIsWifiConnected{"isWifiConnectedJNI", "()Z"};
constexpr MethodSpec kIsNetworkConnected{"isNetWorkConnectedJNI", "()Z"};
constexpr MethodSpec kGetVersionCode{"getVersionCodeJni", "()I"};
constexpr MethodSpec kGetPackageId{"getPackageID", "()Ljava/lang/String;"};
constexpr MethodSpec kGetCountry{"get_country_jni", "()Ljava/lang/String;"};
constexpr MethodSpec kMoveAppStore{"moveAppStoreJNI", "(Ljava/lang/String;)V"};
constexpr MethodSpec kInitBanner{"initBannerJNI", "(I)V"};
constexpr MethodSpec kInitInterstitial{"initInterstitialJNI", "(I)V"};
constexpr MethodSpec kShowWebView{"showWebViewJNI", "(Ljava/lang/String;)V"};
constexpr MethodSpec kMoveWebView{"moveWebView", "(Ljava/lang/String;)V"};
constexpr MethodSpec kForceUpdateApp{"forceUpdateAppJNI", "()V"};
constexpr MethodSpec kMoveYoutube{"moveYoutubeJni", "(Ljava/lang/String;)V"};
constexpr MethodSpec kStopMusic{"stopMusicJni", "()V"};
constexpr MethodSpec kPauseMusic{"pauseMusicJni", "()V"};
constexpr MethodSpec kResumeMusic{"resumeMusicJni", "()V"};
constexpr MethodSpec kIsFileInAssets{"isFileInAssets", "(Ljava/lang/String;)I"};

// TestHost's constructor defines what is listed here, so a constant added above but not here stays
// undefined on its activity.
constexpr MethodSpec kAllMethods[] = {
    kIsWifiConnected, kIsNetworkConnected, kGetVersionCode, kGetPackageId, kGetCountry,
    kMoveAppStore,    kInitBanner,         kInitInterstitial, kShowWebView, kMoveWebView,
    kForceUpdateApp,  kMoveYoutube,        kStopMusic,      kPauseMusic,   kResumeMusic,
    kIsFileInAssets,
};

// The game's function the host calls when the user comes back from an event page.
constexpr const char* kNativeOnResume = "nativeOnResumeCallback";

}  // namespace host
