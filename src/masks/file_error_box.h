// The message a user sees when a file cannot be read or written: the file
// and the DOS reason in the program's words, in the mask module's error box.
#pragma once

#include <string>
#include <string_view>

namespace masks {

enum class FileAction { Load, Save };

// The reason of a DOS error code in a few words ("Access denied"). Error 3
// names a bad file name when the folder of the path exists, else a missing
// path.
std::string FileErrorReason(std::string_view path, int ioCode);
// "Cannot save C:\RO\TEST.par: Access denied"; a long path is shortened at
// its front so that the text fits the box.
std::string FileErrorText(FileAction action, std::string_view path, int ioCode);
// The text in an error box (text or graphics screen) until a key is pressed.
void ShowFileError(FileAction action, std::string_view path, int ioCode);

}  // namespace masks
