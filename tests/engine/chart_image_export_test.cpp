// A chart picture saved as GIF and printed: the GIF reads back as the picture, a
// failure leaves no file, the stretched print doubles each pixel, and a print job
// into a PDF file writes it.
#include "engine/chart_image_export.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "database/color_themes.h"
#include "engine/canvas_primitives.h"
#include "engine/stock_graph.h"
#include "platform/sys/paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/print_job.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// A painted chart of 120 bars, 400 x 300.
QImage ChartPicture() {
    test::EngineStateScope state;
    SetThemeColors(0);
    std::vector<double> closes;
    // The closes jump about between 100 and 122 but are the same on every run: 100, 114, 105, 119
    // and so on, repeating after 23 bars.
    for (int i = 0; i < 120; ++i) closes.push_back(100 + (i * 37 % 23));
    auto g = test::MakeSeries(closes, EncodeDate(2024, 1, 1));
    g->GraphKind = "CANDLES";
    g->PlotWidth = 360;
    g->PlotHeight = 280;
    QImage image(400, 300, QImage::Format_RGB32);
    Canvas canvas(image);
    // A new QImage holds undefined pixels, so the whole ground is filled before the chart is
    // painted.
    FillBackground(canvas, 0, 0, 400, 300);
    g->Paint(canvas, 1, 0, 0, 1);
    return image;
}

TEST(ChartImageExport, GifReadsBackAsThePicture) {
    test::TempFolder folder;
    const QImage picture = ChartPicture();
    ASSERT_TRUE(SaveBitmapAsGif(picture, folder.file("chart.GIF")));
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"chart.GIF"});  // no bitmap file beside it
    const QImage back(QString::fromStdString(folder.file("chart.GIF")), "GIF");
    // Equal sizes are required first, so that the loop below reads no pixel outside either image.
    ASSERT_EQ(back.size(), picture.size());
    // The mask drops the alpha byte, which may differ after reading. A GIF colour table holds at
    // most 256 colours, so an exact match relies on the chart using few.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(back.pixel(x, y) & 0xFFFFFF, picture.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    // An 8-bit picture is saved as well.
    ASSERT_TRUE(SaveBitmapAsGif(picture.convertToFormat(QImage::Format_Indexed8), folder.file("indexed.gif")));
    // Only the size is compared here, as the conversion to 8 bits may itself change colours.
    EXPECT_EQ(QImage(QString::fromStdString(folder.file("indexed.gif")), "GIF").size(), picture.size());
}

TEST(ChartImageExport, AFailedGifWritesNothing) {
    test::TempFolder folder;
    const Status saved = SaveBitmapAsGif(QImage(), folder.file("none.gif"));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST(ChartImageExport, TwiceTheRectangleDoublesEachPixel) {
    const QImage picture = ChartPicture().copy(100, 100, 60, 40);
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        Canvas canvas(page);
        // The rectangle gives left, top, right and bottom: 130 - 10 by 100 - 20 is 120 x 80, twice
        // the 60 x 40 picture.
        PrintBitmapStretched(canvas, CanvasRect{10, 20, 130, 100}, picture);
    }
    // Halving with integer division maps two page pixels to one of the picture: x = 2 and x = 3
    // both read column 1.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(page.pixel(10 + x, 20 + y), picture.pixel(x / 2, y / 2)) << x << "," << y;
    // Right and bottom are exclusive: column 130 and row 100 lie just past the print and stay
    // white.
    EXPECT_EQ(page.pixel(130, 50), QColor(Qt::white).rgb());
    EXPECT_EQ(page.pixel(50, 100), QColor(Qt::white).rgb());
    // Another aspect ratio distorts the picture: no correction.
    QImage wide(300, 200, QImage::Format_RGB32);
    wide.fill(Qt::white);
    {
        Canvas canvas(wide);
        PrintBitmapStretched(canvas, CanvasRect{0, 0, 180, 40}, picture);
    }
    // The width is tripled and the height kept, so the last page pixel 179,39 comes from column
    // 179 / 3 = 59, row 39.
    EXPECT_EQ(wide.pixel(179, 39), picture.pixel(59, 39));
}

TEST(ChartImageExport, PrintJobIntoAPdfFile) {
    test::TempFolder folder;
    const std::string pdf = folder.file("chart.pdf");
    PrintJob job(pdf);
    // The page's measures and its canvas are used only once the job has begun.
    ASSERT_TRUE(job.Begin());
    EXPECT_GT(job.PageWidth(), 1000);
    EXPECT_GT(job.Dpi(), 96);
    const QImage picture = ChartPicture();
    const int left = job.PageWidth() * 12 / 100, width = job.PageWidth() * 76 / 100;
    // On a page 2000 wide the print is 1520 wide and 1.4 * (300 * 1520 / 400) = 1596 high.
    // Multiplying before dividing matters: 1520 / 400 alone would be cut to 3.
    const int height = static_cast<int>(1.4 * (picture.height() * width / picture.width()));
    PrintBitmapStretched(job.Page(), CanvasRect{left, 200, left + width, 200 + height}, picture);
    DrawTextAt(job.Page(), left, 100, 12, clBlack, "גרף לדוגמה", "Arial");
    ASSERT_TRUE(job.End());
    // The file is read only after End has succeeded, when the document is complete.
    const std::string bytes = folder.read("chart.pdf");
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_FALSE(job.End());  // ended already
}

}  // namespace
}  // namespace kvt
