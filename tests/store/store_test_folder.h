#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "store/file_settings_store.h"

namespace quorvenex::testing {

// The application name the store tests keep their settings under, and its own section.
inline const QString kApp = QStringLiteral("Quorvenex");
inline const QString kProgram = QStringLiteral("Program");

// For store tests: a temporary config home made afresh for each test function, and the paths
// of the store's folder and file below it.
class StoreTestFolder {
 protected:
  // Replaces the temporary folder with a new, empty one; false when it cannot be made.
  bool MakeTemporaryFolder() {
    temp_ = std::make_unique<QTemporaryDir>();
    return temp_->isValid();
  }

  QString Home() const { return temp_->filePath(QStringLiteral("config")); }
  QString Folder() const { return Home() + u'/' + kApp; }
  QString FilePath() const { return Folder() + QStringLiteral("/settings.ini"); }

  // Every name in the store's folder, hidden ones too, sorted by name.
  QStringList FolderEntries() const {
    return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
  }

  // The settings file's bytes, or "<missing>" when it cannot be read.
  QByteArray FileBytes() const {
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // Commits `store`; a failed commit fails the test with the store's message.
  static void Commit(FileSettingsStore& store) {
    const CommitResult result = store.Commit();
    QVERIFY2(result.ok, qPrintable(result.Message(false)));
  }

  std::unique_ptr<QTemporaryDir> temp_;
};

}  // namespace quorvenex::testing
