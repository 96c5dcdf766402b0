// The catalogue's own fields: their names, types and widths, in the order a catalogue holds them. The
// catalogue (a dBase table kept under a ".CAT" name at the destination) is the contract with the
// restore and with older backups, so this table must not change; every reader and writer of a
// catalogue (and of the work tables made from one) names a field through it.
//
// A catalogue is laid out as
//   <head fields>, <company table's fields>, <mark fields>, <version table's fields>
// so the company code is field 13 and the company name field 14 (15 in payroll). The head's comment
// (Descrip C350) is a character field wider than 255: its high byte goes in the decimals byte of the
// descriptor, as Clipper wrote it. The marks are also the fields of the copy's company work table.
#pragma once

#include <cstddef>
#include <string>

namespace backup::catalogue {

enum class Field {
  // Head.
  Disks,        // Discos   N3   the last disk of the set (a folder: 1)
  FirstDisk,    // DiscoSt  N3   the disk of the archive's first part
  LastDisk,     // DiscoEnd N3   the disk of the archive's last part
  Author,       // Autor    C150
  Comment,      // Descrip  C350
  CopyDate,     // FechaCop D
  CopyTime,     // HoraCop  C8
  Bytes,        // Bytes    N10  the archive's size
  Whole,        // Completa L    a full backup
  Destination,  // Destino  C150
  ItemType,     // TipoDat  N1   the item type (backup_run.h)
  VersionMark,  // TCVersion C110
  // Marks.
  Selected,     // lCopiar  L
  Images,       // lCopIma  L
  Documents,    // lCopDoc  L
  Files,        // lCopFil  L
};

struct FieldFormat {
  Field field;
  const char* name;
  char type;
  int length;
  int decimals;
};

inline constexpr int kCommentWidth = 350;

inline constexpr FieldFormat kHeadFields[] = {
    {Field::Disks, "Discos", 'N', 3, 0},          {Field::FirstDisk, "DiscoSt", 'N', 3, 0},
    {Field::LastDisk, "DiscoEnd", 'N', 3, 0},     {Field::Author, "Autor", 'C', 150, 0},
    {Field::Comment, "Descrip", 'C', kCommentWidth, 0}, {Field::CopyDate, "FechaCop", 'D', 8, 0},
    {Field::CopyTime, "HoraCop", 'C', 8, 0},      {Field::Bytes, "Bytes", 'N', 10, 0},
    {Field::Whole, "Completa", 'L', 1, 0},        {Field::Destination, "Destino", 'C', 150, 0},
    {Field::ItemType, "TipoDat", 'N', 1, 0},      {Field::VersionMark, "TCVersion", 'C', 110, 0},
};

inline constexpr FieldFormat kMarkFields[] = {
    {Field::Selected, "lCopiar", 'L', 1, 0},
    {Field::Images, "lCopIma", 'L', 1, 0},
    {Field::Documents, "lCopDoc", 'L', 1, 0},
    {Field::Files, "lCopFil", 'L', 1, 0},
};

constexpr const FieldFormat& format(Field field) {
  const auto at = static_cast<std::size_t>(field);
  return at < std::size(kHeadFields) ? kHeadFields[at] : kMarkFields[at - std::size(kHeadFields)];
}

constexpr const char* name(Field field) { return format(field).name; }

// The table is in the order of the enumeration: format() finds a field by its place.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kHeadFields); ++i)
    if (static_cast<std::size_t>(kHeadFields[i].field) != i) return false;
  for (std::size_t i = 0; i < std::size(kMarkFields); ++i)
    if (static_cast<std::size_t>(kMarkFields[i].field) != std::size(kHeadFields) + i) return false;
  return true;
}());

// A browse column showing a mark as "X" or blank.
inline std::string markColumn(Field field) { return std::string("IIF(") + name(field) + ",\"X\",\" \")"; }

}  // namespace backup::catalogue
