#pragma once
// The text of the fatal error box, the program's only message box, as GBK bytes: its
// caption, and its text built from a message and an error code.

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnelt {

namespace texts {
inline constexpr char kErrorCaption[] = "\xB4\xED\xCE\xF3";                               // 错误
inline constexpr char kFatalHeading[] = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n";  // 运行时出错!
inline constexpr char kErrorCodeLabel[] = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA";      // 错误代码：
inline constexpr char kErrorMessageLabel[] = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";   // 错误信息：
// 分配 %d 字节内存失败!
inline constexpr char kOutOfMemoryFormat[] = "\xB7\xD6\xC5\xE4 %d \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!";
}  // namespace texts

// The heading, then "错误代码：<code>" when the code is not 0, then "错误信息：<message>"
// when the message is not empty.
std::string FatalBoxText(const std::string& message, std::int32_t error_code);

// "分配 <bytes> 字节内存失败!", the count as the box has always shown it: a signed 32-bit
// decimal.
std::string OutOfMemoryMessage(std::size_t bytes_asked);

}  // namespace varnelt
