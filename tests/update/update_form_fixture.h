#pragma once
// The update window in a test: a fresh data folder, the demo server on 127.0.0.1
// (any free port) serving a folder of the test, the test's clock, scripted dialogs,
// a keyring in memory, and recorders in place of the main window's hooks. The
// window is created on first use, with the worker's pauses at 0.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/settings_record.h"
#include "platform/sys/keyring.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/update/update_harness.h"
#include "update/update_form.h"
#include "update/update_hooks.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {

// A keyring that keeps its secrets in memory, or answers like a session without a
// Secret Service.
class MemoryKeyring : public KeyringBackend {
public:
    Status Store(const std::string& account, const std::string&, const std::string& secret) override {
        ++stores;
        if (!available) return Error{"no Secret Service"};
        entries[account] = secret;
        return Status::Ok();
    }
    Result<std::optional<std::string>> Lookup(const std::string& account) override {
        ++lookups;
        if (!available) return Error{"no Secret Service"};
        const auto it = entries.find(account);
        if (it == entries.end()) return std::optional<std::string>();
        return std::optional<std::string>(it->second);
    }
    Status Remove(const std::string& account) override {
        if (!available) return Error{"no Secret Service"};
        entries.erase(account);
        return Status::Ok();
    }

    bool available = true;
    std::map<std::string, std::string> entries;
    int stores = 0, lookups = 0;
};

class UpdateFormTest : public ::testing::Test {
protected:
    explicit UpdateFormTest(TDateTime now) : harness_(client_.path(), server_.path(), now) {
        KeyringOverride = &keyring_;
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.UpdateServerMode = 0;
        Settings.AlertPopup = 0;
        Settings.AlertBeep = 0;
        UpdateRunning = 0;
        UpdateKind = 0;
        UpdateStep = 0;
        AutoUpdateOn = 0;
        WorkOnline = 1;
        UpdateHooks = {};
        // Every hook records its name.
        auto record = [this](const char* name) { return [this, name](auto&&...) { calls_.push_back(name); }; };
        UpdateHooks.ToggleAutoUpdate = record("ToggleAutoUpdate");
        UpdateHooks.AutoUpdateLabelClick = record("AutoUpdateLabelClick");
        UpdateHooks.UpdateWindowCaption = record("UpdateWindowCaption");
        UpdateHooks.ListAlertViews = record("ListAlertViews");
        UpdateHooks.CheckPortfolioAlerts = [this](std::uint8_t) {
            calls_.push_back("CheckPortfolioAlerts");
            return alerts_;
        };
        UpdateHooks.ShowAlertsState = record("ShowAlertsState");
        UpdateHooks.ShowAlertsPicture = record("ShowAlertsPicture");
        UpdateHooks.Load_Left_Grid = record("Load_Left_Grid");
        UpdateHooks.ShowOpeningMessage = record("ShowOpeningMessage");
        UpdateHooks.LoadChatMessages = record("LoadChatMessages");
        UpdateHooks.Update_NewPas = record("Update_NewPas");
        UpdateHooks.RefillChooserLists = record("RefillChooserLists");
        UpdateHooks.RunConnectionTest = record("RunConnectionTest");
        UpdateHooks.OpenInBrowser = [this](const std::string& url) { urls_.push_back(url); };
    }
    ~UpdateFormTest() override {
        form_.reset();
        UpdateHooks = {};
        KeyringOverride = nullptr;
        UpdateRunning = 0;
        UpdateKind = 0;
        UpdateStep = 0;
        AutoUpdateOn = 0;
        WorkOnline = 1;
        SiteUserName.set("");
        SitePassword.set("");
    }

    TUpdateForm& form() {
        if (!form_) {
            form_ = std::make_unique<TUpdateForm>();
            form_->WorkerTiming = UpdateTiming::NoPauses();
        }
        return *form_;
    }
    // A window created anew (as at the next start of the program).
    TUpdateForm& recreate() {
        form_.reset();
        return form();
    }
    // Waits for the window's update and its own downloads.
    void settle() {
        EXPECT_TRUE(form().WaitForUpdate(60000));
        QCoreApplication::sendPostedEvents();
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls_) n += c == call;
        return n;
    }

    TempFolder client_;
    TempFolder server_;
    UpdateHarness harness_;
    MemoryKeyring keyring_;
    DialogScript dialogs_;
    std::unique_ptr<TUpdateForm> form_;
    std::vector<std::string> calls_;
    std::vector<std::string> urls_;
    int alerts_ = 0;
};

}  // namespace kvt::test
