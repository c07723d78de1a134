// The number shown in "JPEG ｴﾗｰ #%d".
#pragma once

namespace tovaki {

// The program has always shown the message codes of IJG release 6a (36 for
// a write that falls short, 40 for a picture too large). libjpeg-turbo
// numbers its messages differently, so its code is mapped, by name, to the
// 6a code of the same message; a message 6a did not have keeps the
// library's own number.
int ReleaseSixACode(int libraryCode);

}  // namespace tovaki
