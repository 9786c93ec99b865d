// Asking the system to back large arrays with huge pages where it can: a large table is
// written once page by page as it is read and swept many times afterwards, and with 4 KiB
// pages both cost a fault per page and a TLB miss per gene row.
#pragma once

#include <cstddef>

namespace common {

// Advises huge pages for the whole 2 MiB pages inside [data, data + bytes); does nothing for a
// smaller array or where the system has no such advice. Contents are unchanged.
void prefer_huge_pages(void* data, std::size_t bytes);

}  // namespace common
