// The Gann spiral panel of the main window: the picture, the three edits that a
// click clears, the draw button and the hide button.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cstdlib>

#include "database/typed_numbers.h"
#include "main/control_form.h"
#include "main/gann_spiral.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"

namespace kvt {

void TControlForm::DrawGannSpiral(std::int32_t start, std::int32_t step, std::int32_t size) {
    // A side past the largest one is refused; the picture stays as it is.
    if (std::abs(static_cast<std::int64_t>(size)) > kGannSpiralMaxSize) {
        ShowMessage(kGannSpiralTooLargeMessage);
        return;
    }
    if (GanPicture.size() != GanImage->size()) GanPicture = QImage(GanImage->size(), QImage::Format_RGB32);
    PaintGannSpiral(GanPicture, start, step, size);
    GanImage->setPixmap(QPixmap::fromImage(GanPicture));
}

void TControlForm::GanSpiraleButClick() {
    // Read in this order: the first text that names no whole number stops the
    // handler with its message, and nothing is drawn.
    const std::int32_t size = TypedInteger(GanSquareSizeEdit->text().toStdString());
    const std::int32_t step = TypedInteger(GanStepEdit->text().toStdString());
    const std::int32_t start = TypedInteger(GanStartEdit->text().toStdString());
    DrawGannSpiral(start, step, size);
}

void TControlForm::GanHideButClick() {
    GanPanel->hide();
    GanPanel->setEnabled(false);
}

void TControlForm::GanStartEditClick() { GanStartEdit->clear(); }
void TControlForm::GanStepEditClick() { GanStepEdit->clear(); }
void TControlForm::GanSquareSizeEditClick() { GanSquareSizeEdit->clear(); }

}  // namespace kvt
