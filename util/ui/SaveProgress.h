#pragma once
// A box with a bar and Cancel for a save that takes a while (a large run log): the pieces
// handed to the writer are counted as they are written, the window's events are served
// between them, and after Cancel the next piece is refused, so that the save fails the way
// any failed write does and leaves the file as it was.
#include "util/FileSystem.h"

#include <QString>

#include <cstddef>
#include <memory>

class QProgressDialog;
class QWidget;

class TSaveProgress {
public:
    // Shows the box at once, modal to owner; total: the bytes that will be written.
    TSaveProgress(QWidget* owner, const QString& title, const QString& label, std::size_t total);
    ~TSaveProgress();
    TSaveProgress(const TSaveProgress&) = delete;
    TSaveProgress& operator=(const TSaveProgress&) = delete;

    // The pieces, counted on their way to the writer; this must outlive their use.
    TBytePieces Counting(TBytePieces pieces);
    bool Cancelled() const;

private:
    void Advance(std::size_t bytes);

    std::unique_ptr<QProgressDialog> FBox;
    std::size_t FTotal;
    std::size_t FDone = 0;
};
