/*
 * Constructs source_ before text_, which keeps a reference to it.
 */
#include "common/table/token_stream.hpp"

namespace common {

TokenStream::TokenStream(const std::string& path) : source_(path), text_(source_, 1 << 20) {}

}  // namespace common
