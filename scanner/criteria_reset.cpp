// The scanner window's reset button: the criteria panel back to one fixed set of
// values, in an order that matters where a box's own click behaviour reads others.
// No file, grid or scan is touched.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <initializer_list>
#include <string>

#include "platform/ui/transparent_button.h"
#include "scanner/super_kvt_form.h"

namespace kvt {

// Works through the panel group by group with three small helpers that take control names: untick
// for check boxes, index for combos and text for edits. Box changes let their signals through
// while combo changes are silent, so a regrouping of the calls can change what the boxes' click
// behaviour finds.
void TSuperKvtForm::ClearAllButClick() {
    using Names = std::initializer_list<const char*>;
    // Unticking runs a box's click behaviour when its state changes.
    const auto untick = [this](Names names) {
        // A name for which CheckBox gives null is passed over without a word, as in the two
        // helpers below, so a misspelt name leaves its control as it was and nothing reports it.
        for (const char* n : names)
            if (QCheckBox* b = CheckBox(n)) b->setChecked(false);
    };
    // Selects the same item in each named combo.
    const auto index = [this](Names names, int i) {
        for (const char* n : names)
            if (QComboBox* c = Combo(n)) {
                // Holds back the combo's change signal until the end of this pass, so nothing
                // bound to that signal runs during a reset.
                const QSignalBlocker block(c);
                // An item the combo does not have becomes -1, no selection: index 4 in a combo of
                // three items gives -1, and so does index 0 in an empty one.
                c->setCurrentIndex(i < c->count() ? i : -1);
            }
    };
    // Writes the same text into each named edit. Signals are not blocked here, so a changed text
    // still emits textChanged, though not textEdited, which Qt keeps for typing.
    const auto text = [this](Names names, const char* t) {
        for (const char* n : names)
            if (QLineEdit* e = Edit(n)) e->setText(QString::fromUtf8(t));
    };

    // These lists keep their items and lose just their ticks. The pointer is used unchecked, so
    // each name here must be an existing list.
    for (const char* list : {"GroupsListBox", "PortfolioListBox", "Scn_Group1", "Scn_Group2", "SignalsList",
                             "BuyEventsList", "SellEventsList"}) {
        QListWidget* l = CheckList(list);
        for (int i = 0; i < l->count(); ++i) SetItemTicked(l, i, false);
    }
    for (TTransparentButton* b : {SectorsIsr, SectorsBonds, SectorsUs, SectorsFunds}) b->SetDown(false);
    // Unlike the lists above, this one loses its items too. It goes together with the raised
    // sector buttons and the zero mode, so that the three agree.
    CheckList("SectorsListBox")->clear();
    ScanSectorMode = 0;
    untick({"SideWays_CB", "GatheringBol_CB", "BuyCandidate_CB", "SellCandidate_CB", "BuySignal_CB", "SellSignal_CB",
            "Stiya_Buy_CB", "Stiya_Sell_CB", "Rezef_Up_CB", "Rezef_Down_CB", "JcsBuy_CB", "JcsSell_CB", "Jcs_NoConfCB",
            "Jcs_PatternCb", "UpDayWeek_CB", "DownDayWeek_CB", "VolumeDayWeek_CB", "GatorCross_CB",
            "BreakResistance_CB", "BreakSupport_CB", "TouchResistance_CB", "TouchSupport_CB", "FractalBuy_CB",
            "FractalSell_CB"});
    // Item 0 is the first entry of each combo, which the reset takes as the neutral choice here
    // and in most groups below.
    index({"TrendM_Combo", "TrendW_Combo", "TrendD_Combo", "RezefM_Combo", "RezefW_Combo", "RezefD_Combo",
           "KvtIndexM_Combo", "KvtIndexW_Combo", "KvtIndexD_Combo"},
          0);
    untick({"PriceLessThan_CB", "PriceMoreThan_CB", "VolMoreThanCb", "DistanceFar_YearCB", "DistanceClose_YearCB",
            "DistanceFar_MaxCB", "DistanceClose_MaxCB", "YearlyRecord_CB"});
    index({"VolMoreThanCombo", "VolCandleChangeOpen_Combo"}, 0);
    // These three edits end up empty, while the ones below get a starting number that stays in the
    // edit although its box is now off.
    text({"PriceLessThan_Edit", "PriceMoreThan_Edit", "VolLessThanEdit"}, "");
    text({"VolMoreThanEdit"}, "1000");
    // The far distances restart at 85 and the close ones at 5, the same for the year and the
    // maximum pair.
    text({"DistanceFar_YearEdit", "DistanceFar_MaxEdit"}, "85");
    text({"DistanceClose_YearEdit", "DistanceClose_MaxEdit"}, "5");
    untick({"MCapBigger_CB", "MCapLess_CB", "HonBigger_CB", "HonLess_CB", "PtoB_RatioBigger_CB", "PtoB_RatioLess_CB",
            "PriceEarning_RatioBigger_CB", "PriceEarning_RatioLess_CB", "HonMaazan_RatioBigger_CB",
            "HonMaazan_RatioLess_CB"});
    text({"MCapBigger_Edit", "MCapLess_Edit", "HonBigger_Edit", "HonLess_Edit"}, "1000");
    text({"PtoB_RatioBigger_Edit", "PtoB_RatioLess_Edit", "PriceEarning_RatioBigger_Edit",
          "PriceEarning_RatioLess_Edit"},
         "1");
    // The text is written as it stands, with a point as the decimal sign whatever the system's
    // locale.
    text({"HonMaazan_RatioBigger_Edit", "HonMaazan_RatioLess_Edit"}, "0.1");
    untick({"NoDiv_CB", "MinDiv_CB", "MaxDiv_CB", "DaysDiv_CB"});
    text({"DaysDiv_Edit"}, "365");
    // The control names differ in the case of their endings and even inside a word (_CB, _Cb, _cb,
    // MOnthly), so copy them exactly when adding one.
    untick({"MA_CB", "MACross_CB", "EMACross_CB", "Bolinder_CB", "DMI_cb", "RSI_CB", "MACD_CB", "Stochastics_CB",
            "Forec_CB", "MAFilter_Daily_CB", "RsiFilter_Daily_CB", "BolFilter_Daily_Cb", "ForceFilter_Daily_CB",
            "MacdFilter_Daily_Cb", "DmiFilter_Daily_CB", "StochasticsFilter_Daily_Cb", "CCIFilter_Daily_CB",
            "MAFilter_Weekly_CB", "RsiFilter_Weekly_CB", "BolFilter_Weekly_Cb", "ForceFilter_Weekly_CB",
            "MacdFilter_Weekly_Cb", "DmiFilter_Weekly_CB", "StochasticsFilter_Weekly_Cb", "CCIFilter_Weekly_CB",
            "MAFilter_MOnthly_CB", "RsiFilter_Monthly_CB", "BolFilter_MOnthly_Cb", "ForceFilter_Monthly_CB",
            "MacdFilter_Monthly_Cb", "DmiFilter_Monthly_CB", "StochasticsFilter_MOnthly_Cb", "CCIFilter_Monthly_CB"});
    // The only boxes this method itself ticks. Their click behaviour runs if they were off, and
    // they are used unchecked, so all three must exist.
    for (const char* n : {"Areas_TrendM_CB", "Areas_TrendW_CB", "Areas_TrendD_CB"}) CheckBox(n)->setChecked(true);
    // Unticked after the three boxes above are ticked, so these have the last word on their own
    // state.
    untick({"Areas_TrendMBuy_CB", "Areas_TrendMSell_CB", "Areas_TrendWBuy_CB", "Areas_TrendWSell_CB",
            "Areas_TrendDBuy_CB", "Areas_TrendDSell_CB"});
    // The period boxes before the pattern boxes, whose click may tick them again.
    untick({"JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB", "JcsBol_GreenCandle_CB", "JcsBol_RedCandle_CB",
            "JcsBol_AboveBol_CB", "JcsBol_BelowBol_CB", "JcsBol_BuyCandle_CB", "JcsBol_SellCandle_CB",
            "JcsBol_BuyPattern_CB", "JcsBol_SellPattern_CB"});
    untick({"ScnInd_Ma1Cb", "ScnInd_Ma2Cb", "ScnInd_BolCb", "ScnInd_MacdCb", "ScnInd_RsiCb", "ScnInd_StocCb",
            "ScnInd_ForceCb", "ScnInd_CCICb", "PriceUp_Cb", "PriceDown_Cb", "PercUp_Cb", "PercDown_Cb"});
    index({"ScnInd_Ma1Status", "ScnInd_Ma2Status", "ScnInd_BolStatus", "ScnInd_MacdStatus", "ScnInd_RsiStatus",
           "ScnInd_StocStatus", "ScnInd_ForceStatus", "ScnInd_CCIStatus", "ScnInd_Ma1Param", "ScnInd_Ma2Param",
           "ScnInd_BolParam", "ScnInd_MacdParam", "ScnInd_RsiParam", "ScnInd_StocParam", "ScnInd_ForceParam",
           "ScnInd_CCIParam"},
          0);
    for (const char* tool : {"CCI", "PSAR", "Ichimoku1", "Ichimoku2"}) {
        const std::string t = tool;
        // The ending of the box name depends on the tool: CCI gives CCI_cb, Ichimoku1 gives
        // Ichimoku1_CB.
        const std::string box = t + (t == "CCI" || t == "PSAR" ? "_cb" : "_CB");
        untick({box.c_str()});
        // Named strings rather than temporaries, because the helpers take plain pointers that must
        // stay valid through the call.
        const std::string graph = t + "_GraphType", event = t + "_EventType";
        index({graph.c_str(), event.c_str()}, 0);
    }
    // The tool filters of each period; the intraday edits after the daily ones.
    for (const char* period : {"Daily", "Weekly", "Monthly"}) {
        // Puts the period between stem and ending: AdxFilter and _Edit in the Weekly pass give
        // AdxFilter_Weekly_Edit.
        const auto n = [&](const char* stem, const char* end) { return std::string(stem) + "_" + period + end; };
        const std::string srsi = n("SRsiFilter", "_Cb"), srsiP = n("SRsiFilter", "_Param"), srsiO = n("SRsiFilter", "_Opt");
        untick({srsi.c_str()});
        index({srsiP.c_str(), srsiO.c_str()}, 0);
        const std::string adx = n("AdxFilter", "_Cb"), adxP = n("AdxFilter", "_Param"), adxE = n("AdxFilter", "_Edit");
        untick({adx.c_str()});
        index({adxP.c_str()}, 0);
        text({adxE.c_str()}, "10");
        // The box is spelt MFIFilter but its combo and edit MfiFilter, so the stem cannot be
        // shared.
        const std::string mfi = n("MFIFilter", "_CB"), mfiP = n("MfiFilter", "_Param"), mfiE = n("MfiFilter", "_Edit");
        untick({mfi.c_str()});
        index({mfiP.c_str()}, 0);
        text({mfiE.c_str()}, "50");
        const std::string i1 = n("Ichi1Filter", "_CB"), i2 = n("Ichi2Filter", "_CB");
        const std::string i1o = n("Ichi1Filter", "_Opt"), i2o = n("Ichi2Filter", "_Opt");
        untick({i1.c_str(), i2.c_str()});
        index({i1o.c_str(), i2o.c_str()}, 0);
        const std::string a1 = n("Atr1Filter", "_Cb"), a2 = n("Atr2Filter", "_Cb");
        const std::string a1p = n("Atr1Filter", "_Param"), a2p = n("Atr2Filter", "_Param");
        const std::string a1o = n("Atr1Filter", "_Opt"), a2o = n("Atr2Filter", "_Opt");
        const std::string a1e = n("Atr1Filter", "_Edit"), a2e = n("Atr2Filter", "_Edit");
        untick({a1.c_str(), a2.c_str()});
        index({a1p.c_str(), a2p.c_str(), a1o.c_str(), a2o.c_str()}, 0);
        text({a1e.c_str(), a2e.c_str()}, "10");
        // These four edits have no period in their names, so one pass is enough to set them. The
        // string_view makes this a comparison of text, not of pointers.
        if (std::string_view(period) == "Daily") {
            text({"PriceUp_Edit", "PriceDown_Edit"}, "0");
            text({"PercUp_Edit", "PercDown_Edit"}, "1");
        }
    }
    untick({"UpDownDayChangeOpen_CB", "VolCandleChangeOpen_CB", "UpDownDayChange_CB"});
    text({"UpDownDayChangeOpen_Edit", "UpDownDayChange_Edit", "VolCandleChangeOpen_Edit"}, "5");
    index({"VolCandleChangeOpen_Combo"}, 0);
    // Some of these, such as BuySignal_CB and YearlyRecord_CB, were unticked above. A box that is
    // still off does not change state, so the second pass runs no click behaviour for it.
    untick({"DishdoshBreakUp_CB", "DishdoshBreakDown_CB", "FourSignalsBuy_CB", "FourSignalsSell_CB", "PatternBuy_Cb",
            "PatternSell_Cb", "Gaps_Up_Cb", "Gaps_Down_Cb", "BuySignal_CB", "SellSignal_CB", "ShortTermCandidate_CB",
            "YearlyRecord_CB", "GatheringBol_CB"});
    // Set by code, the quick filters start no scan.
    index({"QuickFilter_Chart", "QuickFilter_Signal", "QuickFilter_Volume", "QuickFilter_Monthly", "QuickFilter_Weekly",
           "QuickFilter_Daily", "turnover_type_Combo", "linkage_type_Combo", "tax_COmbo", "kupon_freq_Combo",
           "Maalot_Rating_Combo", "Midroog_Combo"},
          0);
    // No minimum or maximum edit of a range is written in this method; RunRangeEnter empties such
    // an edit when it is entered.
    untick({"cupon_CB", "duration_bruto_CB", "duration_average_CB", "gov_gap_CB", "yield_bruto_CB", "yield_neto_CB",
            "mekadem_tsuah_bruto_CB", "mekadem_tsuah_netto_CB", "StockHasifa0_CB", "StockHasifa1_CB",
            "StockHasifa2_CB", "StockHasifa3_CB", "StockHasifa4_CB", "StockHasifa5_CB", "StockHasifa6_CB",
            "ForexHasifa0_CB", "ForexHasifaA_CB", "ForexHasifaB_CB", "ForexHasifaC_CB", "ForexHasifaD_CB",
            "ForexHasifaE_CB", "ForexHasifaF_CB", "P_Nominal_CB", "P_ConvBond_CB", "P_Stocksopt_CB", "P_Matach_CB",
            "P_Madad_CB", "Stiyat_Teken_CB", "Beta_year_Cb", "Sharp_year_CB", "MaxFee_CB", "Assets_CB", "JmpGapCB"});
    text({"JmpGapEdit"}, "5");
    index({"JmpGapCurrentChart", "JmpGapCurrentRate", "JmpGapDir"}, 0);
    // The fifth item, where the other gap combos go to their first. RunJump reads a previous rate
    // of 4 as the close of the previous bar.
    index({"JmpGapPreviousRate"}, 4);
    index({"JmpGapPreviousChart"}, 0);
    // Thirteen boxes, each with an edit of the same stem in the three calls below; a new criterion
    // needs its name in both places.
    untick({"UsFin_market_cap_High_CB", "UsFin_market_cap_Low_CB", "UsFin_dividend_ratio_CB", "UsFin_current_ratio_CB",
            "UsFin_eps_CB", "UsFin_dividend_per_share_CB", "UsFin_price_sales_CB", "UsFin_price_earnings_CB",
            "UsFin_gross_margin_CB", "UsFin_operation_margin_CB", "UsFin_profit_margin_CB", "UsFin_revenue_growth_CB",
            "UsFin_revenue_q_growth_CB"});
    text({"UsFin_market_cap_High_Edit", "UsFin_market_cap_Low_Edit"}, "100");
    text({"UsFin_dividend_ratio_Edit", "UsFin_current_ratio_Edit", "UsFin_eps_Edit", "UsFin_dividend_per_share_Edit"},
         "1");
    text({"UsFin_price_sales_Edit", "UsFin_price_earnings_Edit"}, "10");
    text({"UsFin_gross_margin_Edit", "UsFin_operation_margin_Edit", "UsFin_profit_margin_Edit",
          "UsFin_revenue_growth_Edit", "UsFin_revenue_q_growth_Edit"},
         "0");
    // Nine combos for the thirteen criteria: the two market caps and the two revenue growths have
    // none in this list.
    index({"UsFin_dividend_ratio_Combo", "UsFin_current_ratio_Combo", "UsFin_eps_Combo",
           "UsFin_dividend_per_share_Combo", "UsFin_price_sales_Combo", "UsFin_price_earnings_Combo",
           "UsFin_gross_margin_Combo", "UsFin_operation_margin_Combo", "UsFin_profit_margin_Combo"},
          0);
    // Unticked last, so whatever their click behaviour reads of the panel has already been reset.
    untick({"FinUsCB", "FinIsrCb", "TsoaCB", "HLOCB", "BondsCB"});
}

}  // namespace kvt
