#pragma once
// Shared enumerations of the dataset layer.
#include <QtGlobal>

enum class TFieldType {
    ftUnknown,
    ftString,   // QString
    ftMemo,     // QString (long text)
    ftSmallint, // int
    ftInteger,  // int
    ftLargeint, // qlonglong
    ftFloat,    // double
    ftBCD,      // exact decimal, kept as its decimal text ("12.3400")
    ftDate,     // QDate
    ftTime,     // QTime
    ftDateTime, // QDateTime
    ftBoolean,  // bool
    ftBlob,     // QByteArray
};

enum class TFieldKind { fkData, fkCalculated };

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

// Status of a row in the change log of cached updates.
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum class TUpdateKind { ukModify, ukInsert, ukDelete };

// Options of TDataSet::Locate.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Bookmark: identifies a loaded row for as long as the dataset stays open.
using TBookmark = quint64;
