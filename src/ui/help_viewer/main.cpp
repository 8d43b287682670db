// quorvenex-help FILE: the help viewer. One window showing the Markdown help file FILE.

#include <QApplication>
#include <QStringList>

#include "ui/help_viewer/help_window.h"
#include "ui/widgets/app_icon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(quorvenex::AppIcon());

  quorvenex::HelpWindow window;
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.size() == 1) {
    window.ShowFile(arguments.first());
  } else {
    window.ShowProblem(QStringLiteral(
        "No help file was given.  The help viewer is started as: quorvenex-help FILE"));
  }
  window.show();
  return app.exec();
}
