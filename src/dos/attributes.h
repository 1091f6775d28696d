#pragma once

#include <cstdint>

namespace dos {

// DOS file attribute bits.
//
// As the directory search gives them for host entries: directory for the
// entry itself (a symbolic link is never followed, so a link to a
// directory is a plain entry); hidden for names beginning with a point
// other than "." and ".."; read-only when the owner may not write; archive
// for regular files; system for devices, sockets, pipes and the mount
// points of pseudo file systems. Never a volume label.
constexpr std::uint8_t faReadOnly = 0x01;
constexpr std::uint8_t faHidden = 0x02;
constexpr std::uint8_t faSysFile = 0x04;
constexpr std::uint8_t faVolumeID = 0x08;
constexpr std::uint8_t faDirectory = 0x10;
constexpr std::uint8_t faArchive = 0x20;
constexpr std::uint8_t faAnyFile = 0x3F;

// Whether an entry with `attr` is reported by a search with `mask`: as on
// DOS, normal, read-only and archive entries always are; hidden, system
// and directory entries only when the mask holds each of their bits.
constexpr bool MaskAdmits(std::uint8_t mask, std::uint8_t attr) {
  return (attr & (faHidden | faSysFile | faDirectory) & ~mask) == 0;
}

}  // namespace dos
