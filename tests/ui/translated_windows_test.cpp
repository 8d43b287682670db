// Both windows, the chooser and a message box in each shipped language, with the catalogues
// the build made and Qt's own from the system.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "fake_desktop_services.h"
#include "l10n/translations.h"
#include "memory_store.h"
#include "ui/desktop/file_chooser.h"
#include "ui/desktop/qt_windowed_services.h"
#include "ui/edit_dlg.h"
#include "ui/quorvenex.h"
#include "ui/widgets/wrapping_check_box.h"
#include "window_test_support.h"

using namespace quorvenex;
using namespace quorvenex::testing;

namespace {

void LoadLanguage(const QString& lang) {
  l10n::LoadTranslations(
      qEnvironmentVariable("QUORVENEX_BIN_DIR"), l10n::QtTexts::kWith,
      [lang](const char* name) { return qstrcmp(name, "LANG") == 0 ? lang : QString(); });
}

// The access keys of the buttons and check boxes of `window`, by object name.
QHash<QString, QChar> AccessKeys(QWidget* window) {
  QHash<QString, QChar> keys;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(u'&');
    if (amp >= 0 && amp + 1 < text.size())
      keys.insert(button->objectName(), text[amp + 1].toLower());
  }
  return keys;
}

// Fails when two controls of `window` share an access key, but for the pair `allowed`.
void CheckAccessKeysUnique(QWidget* window, int controls, const QSet<QString>& allowed) {
  const QHash<QString, QChar> keys = AccessKeys(window);
  QCOMPARE(keys.size(), controls);
  for (auto a = keys.cbegin(); a != keys.cend(); ++a) {
    for (auto b = std::next(a); b != keys.cend(); ++b) {
      if (a.value() != b.value() || (allowed.contains(a.key()) && allowed.contains(b.key()))) {
        continue;
      }
      QFAIL(qPrintable(QStringLiteral("%1 and %2 share the key %3 in %4")
                           .arg(a.key(), b.key(), a.value(), window->objectName())));
    }
  }
}

}  // namespace

class TranslatedWindowsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { LoadLanguage(QStringLiteral("C")); }

  void windowsShowTheLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("yes");
    QTest::newRow("C") << "C"
                       << "&Run"
                       << "Edit Batch"
                       << "Choose Item" << QStringList{"Programs (*)", "All Files (*)"} << "&Yes";
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "&Ausführen"
                            << "Stapel bearbeiten"
                            << "Eintrag auswählen"
                            << QStringList{"Programme (*)", "Alle Dateien (*)"} << "&Ja";
    QTest::newRow("French") << "fr_FR.UTF-8"
                            << "&Lancer"
                            << "Modifier le lot"
                            << "Choisir un élément"
                            << QStringList{"Programmes (*)", "Tous les fichiers (*)"} << "&Oui";
    QTest::newRow("Spanish") << "es_ES.UTF-8"
                             << "&Ejecutar"
                             << "Editar lote"
                             << "Elegir elemento"
                             << QStringList{"Programas (*)", "Todos los archivos (*)"} << "&Sí";
  }
  void windowsShowTheLanguage() {
    QFETCH(QString, lang);
    QFETCH(QString, run);
    QFETCH(QString, editor);
    QFETCH(QString, chooser);
    QFETCH(QStringList, filters);
    QFETCH(QString, yes);
    LoadLanguage(lang);
    const bool english = lang == QLatin1String("C");

    MemoryStore store;
    FakeDesktopServices services;
    Quorvenex window(store.store, services);
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdRun"))->text(), run);
    const QString instructions = window.findChild<QLabel*>(QStringLiteral("Label1"))->text();
    QCOMPARE(instructions.startsWith(QLatin1String("Please choose a batch")), english);
    // Each word of the check box shows whole beside its indicator: a long one widens the
    // window's right column rather than breaking.
    auto* minimize = window.findChild<WrappingCheckBox*>(QStringLiteral("chkMinrun"));
    for (const QString& word : minimize->text().remove(u'&').split(u' ', Qt::SkipEmptyParts)) {
      QVERIFY2(minimize->fontMetrics().horizontalAdvance(word) < minimize->TextRect().width(),
               qPrintable(word));
    }
    // English shares M between Modify and Minimize on run by design; no translation needs to.
    CheckAccessKeysUnique(
        &window, 7,
        english ? QSet<QString>{QStringLiteral("cmdModify"), QStringLiteral("chkMinrun")}
                : QSet<QString>{});

    EditDlg dlg(store.store, services, [] { return std::optional<QString>(); });
    QCOMPARE(dlg.windowTitle(), editor);
    QCOMPARE(List(&dlg)->headerItem()->text(0).startsWith(QLatin1String("Batch Item")), english);
    CheckAccessKeysUnique(&dlg, 6, {});

    QString chooser_title;
    QStringList chooser_filters;
    WhenModalShows<QFileDialog>(&dlg, [&](QFileDialog* dialog) {
      chooser_title = dialog->windowTitle();
      chooser_filters = dialog->nameFilters();
      dialog->reject();
    });
    QCOMPARE(file_chooser::Choose(&dlg), std::optional<QString>());
    QCOMPARE(chooser_title, chooser);
    QCOMPARE(chooser_filters, filters);

    // Qt's own texts: the buttons of a question.
    QtWindowedServices windowed;
    QString yes_shown;
    WhenModalShows<QMessageBox>(&dlg, [&](QMessageBox* box) {
      yes_shown = box->button(QMessageBox::Yes)->text();
      box->reject();
    });
    windowed.ShowMessage(QStringLiteral("?"), MessageButtons::kYesNo, MessageIcon::kQuestion,
                         QString());
    QCOMPARE(yes_shown, yes);
  }
};

QTEST_MAIN(TranslatedWindowsTest)
#include "translated_windows_test.moc"
