#pragma once

#include "Document.h"
#include "Table.h"
#include "UserPort.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tabrix {

/// What a read takes from outside the document.
struct ReadOptions {
    /// `OpenMsgSize` in megabytes: a larger file is read only after a question, with progress
    /// and a chance to cancel.
    std::int64_t openMsgSize = 1;
    /// Reads a file of any size without that question and without progress (command line).
    bool skipSizeQuestion = false;
    /// Waits between two attempts to open the file, in milliseconds; sleeps when empty.
    std::function<void(int ms)> waitBetweenAttempts;
    /// Bytes taken from the file per read call; 0 chooses from the file size (up to 8 MiB).
    std::size_t readChunkBytes = 0;
};

/// Reads the CSV file `path` into the main table of `doc` or, for an import, into `work` (a
/// fresh 2 x 2 table that is neither reset nor numbered).
///
/// Asks for the password of an encrypted file (deciphered in memory only), then, for the main
/// table, resets it and sets the encryption state; asks for the character set and delimiter
/// unless `DefaultOpenCharSet` fixes them (the choice is kept in `doc` either way); asks before
/// reading a file above `openMsgSize`. Every line becomes one row, split by `Tokenizer`; the
/// main table's headers are numbered at the end, and showing it is left to the caller.
///
/// Returns the size in bytes of the text read (for an encrypted file 32 bytes less than the
/// file), or -1 when the read was refused, cancelled or failed; messages have been shown then.
/// A refusal before the reset (the file cannot be opened, the password was not given) leaves
/// the main table and its encryption state untouched.
std::int64_t ReadTable(Document &doc, const QString &path, UserPort &port, Table *work = nullptr,
                       const ReadOptions &opt = {});

/// Megabytes as the open question shows them: rounded to one decimal, halves to even, in the
/// shortest form ("12.3", "12").
QString FileSizeMegabytes(std::int64_t bytes);

}  // namespace tabrix
