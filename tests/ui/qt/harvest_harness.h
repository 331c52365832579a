#pragma once

// Pieces for driving the Extract command end to end: pages in the real layout, raw HTTP
// responses, and the real window over a temporary program directory.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/http_client_transport.h"
#include "support/pages.h"
#include "support/source_scenarios.h"
#include "ui/qt/main_window.h"
#include "ui/qt/window_test_support.h"

namespace velunar::test {

// Answers the two input boxes of a run with `pages` and `start`; nullopt cancels a box.
inline ModalAnswerer AnswerBoxes(std::optional<QString> pages, std::optional<QString> start) {
  std::vector<ModalAnswerer::Step> steps;
  for (const auto& entry : {pages, start}) {
    steps.push_back(entry ? AnswerInput(*entry) : CancelInput());
  }
  return ModalAnswerer(std::move(steps));
}

// The real window on a temporary program directory, asking `host` for its pages, and
// `clientApiUrl` then `mobileApiUrl` (empty: not at all) for what they do not give. It records
// every caption 标签3 shows.
class Harness {
 public:
  explicit Harness(const std::string& host, platform::HttpTimeouts timeouts = {},
                   const std::string& clientApiUrl = kClosedClientApiUrl,
                   const std::string& mobileApiUrl = {},
                   MobileApiPacing mobileApiPacing = ScenarioPacing())
      : settings_(Settings::ForBuild(dir_.path().toStdString())) {
    settings_.forumHost = host;
    settings_.clientApiUrl = clientApiUrl;
    settings_.mobileApiUrl = mobileApiUrl;
    settings_.mobileApiPacing = std::move(mobileApiPacing);
    settings_.timeouts = timeouts;
    settings_.fileManagerCommand = {"true"};
    transport_ = std::make_unique<HttpClientTransport>(settings_.timeouts);
    window_ = std::make_unique<MainWindow>(settings_, *transport_);
    window_->show();
    progressWatch_.setInterval(0);
    QObject::connect(&progressWatch_, &QTimer::timeout, [this] {
      const QString caption = Label3()->text();
      if (progress_.isEmpty() || progress_.back() != caption) progress_.push_back(caption);
    });
    progressWatch_.start();
  }

  MainWindow& window() { return *window_; }
  const Settings& settings() const { return settings_; }
  QLabel* Label3() { return window_->findChild<QLabel*>(QStringLiteral("标签3")); }
  QsciScintilla* Box2() { return ResultsBoxOf(*window_); }
  QStringList progress() const { return progress_; }

  // Types the forum name and clicks Extract; a ModalAnswerer answers the dialogs.
  void Extract(const QString& forum) {
    window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(forum);
    window_->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
  }
  void Save() { window_->findChild<QPushButton*>(QStringLiteral("按钮2"))->click(); }

 private:
  QTemporaryDir dir_;
  Settings settings_;
  std::unique_ptr<HttpClientTransport> transport_;
  std::unique_ptr<MainWindow> window_;
  QTimer progressWatch_;
  QStringList progress_;
};

}  // namespace velunar::test
