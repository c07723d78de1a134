// The fixed texts of the errors the imaging core raises. GCC builds turn them
// into code page 932.
#pragma once

namespace tovaki::messages {

inline constexpr char kReadError[] = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
inline constexpr char kWriteError[] = "ｽﾄﾘｰﾑへの書き込みｴﾗｰ";
inline constexpr char kInvalidBitmap[] = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
inline constexpr char kMemoryStreamFull[] = "ﾒﾓﾘｽﾄﾘｰﾑの拡大中にﾒﾓﾘが足りなくなりました";
inline constexpr char kOutOfResources[] = "ｼｽﾃﾑ ﾘｿｰｽが足りません";

// "ﾌｧｲﾙ %s は開けません" and the other texts with a place for a name.
inline constexpr char kCannotOpenBefore[] = "ﾌｧｲﾙ ";
inline constexpr char kCannotOpenAfter[] = " は開けません";
inline constexpr char kCannotCreateBefore[] = "ﾌｧｲﾙ ";
inline constexpr char kCannotCreateAfter[] = " を作成できません";
inline constexpr char kUnknownExtensionBefore[] = "拡張子 .";
inline constexpr char kUnknownExtensionAfter[] = " の画像形式は処理できません";

}  // namespace tovaki::messages
