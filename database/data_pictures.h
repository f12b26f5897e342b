#pragma once
// The pictures the windows read from the data folder, which an installation and the
// demo folder carry: the alerts grid's reset mark and the trend marks of the
// scanner's result grid, the browse grid and the stock report. Each reader names its
// picture from here, so that the installation's list cannot miss one.
namespace kvt {

inline constexpr const char* kResetMarkPicture = "icon_x.bmp";
inline constexpr const char* kTrendUpPicture = "icon_trendup.bmp";
inline constexpr const char* kTrendDownPicture = "icon_trenddown.bmp";
inline constexpr const char* kNoTrendPicture = "icon_notrend.bmp";

inline constexpr const char* kDataFolderPictures[] = {kResetMarkPicture, kTrendUpPicture, kTrendDownPicture,
                                                      kNoTrendPicture};

}  // namespace kvt
