#pragma once

// The tenant's own assistant provider: provider, model, API key (write-only), endpoint, token
// limit, temperature and whether it is active; a switch to the platform's shared configuration
// when the platform offers one; and a test of the stored configuration on the server. Those
// without "ai.settings.manage" see the values and change nothing.

#include "modules/ai/ai_ui.h"
#include "tenant/module_context.h"

#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AiRepository;
class QCheckBox;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class WebButton;

class AiSettingsTab : public AiTab {
    Q_OBJECT
public:
    // `errorHeld`: whether the page's red line holds a message, so the form shows without an
    // answer.
    AiSettingsTab(ModuleContext ctx, AiRepository &repo, AiErrorSink report,
                  std::function<bool()> errorHeld, QWidget *parent = nullptr);
    ~AiSettingsTab() override;

    bool present() const override { return _settings.has_value(); }
    void load() override;
    void errorChanged() override { _buildSettings(); }

    // The temperature typed: a real number, "0,5" read as 0.5; 0.7 when it is not one.
    static double temperatureValue(const QString &text);
    // The token limit typed: a whole number; 4096 when it is not one.
    static qint64 maxTokensValue(const QString &text);

    QCoro::Task<> _loadSettings();
    QCoro::Task<> _save();
    QCoro::Task<> _reload();
    QCoro::Task<> _testConnection();
    QCoro::Task<> _usePlatform();
    QCoro::Task<> _useOwn();

private:
    void _buildSettings();
    QWidget *_platformCard();
    boost::json::object _body() const;
    QCoro::Task<> _switch(bool platform);
    bool _canManage() const;

    ModuleContext _ctx;
    AiRepository *_repo;
    AiErrorSink _report;
    std::function<bool()> _errorHeld;
    std::optional<boost::json::object> _settings;
    // The save, the test and the switches: one at a time, until the settings are shown again.
    ActionRunner *_runner;
    bool _active = false;
    QStackedLayout *_views = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_form = nullptr;
    QVBoxLayout *_platformSlot = nullptr;
    QWidget *_platform = nullptr;
    QLineEdit *_provider = nullptr;
    QLineEdit *_model = nullptr;
    QLineEdit *_apiKey = nullptr;
    QLineEdit *_endpoint = nullptr;
    QLineEdit *_maxTokens = nullptr;
    QLineEdit *_temperature = nullptr;
    QCheckBox *_activeBox = nullptr;
    QWidget *_actions = nullptr;
    WebButton *_saveButton = nullptr;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
