#include "util/ui/SaveProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

// The bar counts in thousandths: a byte count does not fit its int range.
constexpr int kSteps = 1000;

} // namespace

TSaveProgress::TSaveProgress(QWidget* owner, const QString& title, const QString& label, std::size_t total)
    : FBox(std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, kSteps, owner)), FTotal(std::max<std::size_t>(total, 1))
{
    FBox->setWindowTitle(title);
    FBox->setObjectName(QStringLiteral("SaveProgress"));
    FBox->setWindowModality(Qt::WindowModal);
    FBox->setAutoClose(false);
    FBox->setAutoReset(false);
    FBox->setMinimumDuration(0);
    FBox->setValue(0);
    FBox->show();
    QCoreApplication::processEvents(); // drawn before the first piece is written
}

TSaveProgress::~TSaveProgress() = default;

bool TSaveProgress::Cancelled() const { return FBox->wasCanceled(); }

void TSaveProgress::Advance(std::size_t bytes)
{
    FDone = std::min(FTotal, FDone + bytes);
    FBox->setValue(static_cast<int>(FDone * kSteps / FTotal));
    // Cancel, the bar and the window's repaints are served here, between two pieces.
    QCoreApplication::processEvents();
}

TBytePieces TSaveProgress::Counting(TBytePieces pieces)
{
    return [this, pieces = std::move(pieces)](const std::function<bool(std::string_view)>& put) {
        return pieces([&](std::string_view piece) {
            if (Cancelled() || !put(piece)) return false;
            // The piece is written before events are served: a repaint may read other parts
            // of the source, and the piece is not looked at again.
            Advance(piece.size());
            return !Cancelled();
        });
    };
}
