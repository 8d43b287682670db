// The yardstick for memory: a Qt Core program that starts and ends, doing nothing else.
#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return QCoreApplication::applicationName().isEmpty() ? 1 : 0;
}
