/*
 * Builds the fatal error box's text and the out-of-memory message from the GBK fragments in texts.
 */
#include "groundwork/fatal_error_text.h"

#include <cstdio>

namespace varnelt {

std::string FatalBoxText(const std::string& message, std::int32_t error_code) {
  std::string text = texts::kFatalHeading;
  // A zero code and an empty message leave the heading alone.
  if (error_code != 0) {
    text += texts::kErrorCodeLabel;
    text += std::to_string(error_code);
    text += "\r\n\r\n";
  }
  if (!message.empty()) {
    text += texts::kErrorMessageLabel;
    text += message;
    text += "\r\n";
  }
  return text;
}

std::string OutOfMemoryMessage(std::size_t bytes_asked) {
  char message[128];
  // The count is printed as a signed int; snprintf cuts the result to the 128-byte buffer.
  std::snprintf(message, sizeof message, texts::kOutOfMemoryFormat, static_cast<int>(bytes_asked));
  return message;
}

}  // namespace varnelt
