#pragma once
// Every name that passes over the bridge, and the library's own custom events, in one place.
// Scenes send and register with these; the app side answers exactly these strings.

// Messages to the app side.
namespace Messages {
inline constexpr const char* kShowBanner = "showBanner";
inline constexpr const char* kHideBanner = "hideBanner";
inline constexpr const char* kReportScore = "reportScore";
inline constexpr const char* kShowFullScreenAds = "showFullScreenAds";
inline constexpr const char* kPopShare = "popShare";
inline constexpr const char* kPopRate = "popRate";
inline constexpr const char* kPopRank = "popRank";
inline constexpr const char* kMoreApps = "moreApps";
inline constexpr const char* kOpenFacebook = "openFacebook";
inline constexpr const char* kOpenLink = "openLink";
inline constexpr const char* kGetOnlineParams = "getOnlineParams";
inline constexpr const char* kPopWindow = "popWindow";
}  // namespace Messages

// Parameter keys of those messages (all values are strings; numbers formatted with "%d").
namespace MessageParams {
inline constexpr const char* kBest = "best";  // reportScore, showFullScreenAds
inline constexpr const char* kWord = "word";  // popShare: the share text
inline constexpr const char* kSuccessCallBack = "successCallBack";  // popShare: reply to send
inline constexpr const char* kDir = "dir";                          // popShare: screenshot path
inline constexpr const char* kScore = "score";                      // popShare with a screenshot
inline constexpr const char* kLink = "link";                        // openLink
}  // namespace MessageParams

// Replies from the app side.
namespace Replies {
// The app side's spelling (docs/engine.md, "Names kept as they are spelt").
inline constexpr const char* kReceiveOnlinParams = "receiveOnlinParams";
inline constexpr const char* kShareDoneCallBack = "shareDoneCallBack";
inline constexpr const char* kCallBackFromNative = "callBackFromNative";
}  // namespace Replies

// Groups the reply handlers are registered in.
namespace ReplyGroups {
inline constexpr const char* kQMHelperSelectors = "QMHelperSelectors";
inline constexpr const char* kTuberGameQMHelperSelectors = "TuberGame_QMHelperSelectors";
inline constexpr const char* kSharingSelectors = "SharingSelectors";
inline constexpr const char* kTightropeMainGroup = "tightropeMainGroup";
}  // namespace ReplyGroups

// Custom events inside the library.
namespace CustomEvents {
// The app came back to the foreground after the player was sent to rate it. No data.
inline constexpr const char* kRateBack = "rateBack";
// A counter write passed a mission. Data: a Mission*, valid only during the dispatch.
inline constexpr const char* kMissionCompleted = "missionCompleted";
}  // namespace CustomEvents
