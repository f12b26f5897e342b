#pragma once
// The installer's own pictures, drawn in code: the wizard's banner and page
// picture, the picture buttons' faces, the folder dialog's glyphs, and the icons
// that the installed shortcuts show.
#include <QImage>
#include <string>

namespace kvt {

// A button face of 103 by 21 pixels by its name: "BtnUp", "BtnDn", "BtnNone",
// "BtnAqua", "BtnBlack", "BtnBlue", "BtnGold", "BtnGreen", "BtnLime", "BtnMaroon",
// "BtnNavy", "BtnPurple", "BtnRed". A null image for any other name.
QImage ButtonPicture(const std::string& name);

// The banner of the first and last pages, 563 by 140.
QImage BannerPicture();
// The small picture of pages 1 to 5, 63 by 77.
QImage PagePicture();

enum class GlyphKind { MakeFolder, Ok, Close };
// A 16 by 16 glyph of the folder dialog's buttons.
QImage DialogGlyph(GlyphKind kind);

// The workstation's icon and the messages page's icon, size by size pixels.
QImage WorkstationIcon(int size);
QImage MessagesIcon(int size);

}  // namespace kvt
