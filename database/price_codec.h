#pragma once
// History files and the price record codec.
namespace kvt {

// Fills the codec's key table; no history file is read or written before this runs.
void FillPriceCodecTable();

}  // namespace kvt
