# Headers nearly every file of a layer includes, compiled once per library.
set(QARVO_PCH_CORE
  <vector> <optional> <functional> <map> <memory> <algorithm> <stdexcept>
  <QString> <QStringList> <QVariant> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QSqlDatabase> <QSqlQuery> <QSqlError> <QSqlRecord>)
set(QARVO_PCH_UI ${QARVO_PCH_CORE}
  <QApplication> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QComboBox> <QCheckBox>
  <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QFormLayout> <QTableView> <QHeaderView>
  <QStandardItemModel> <QKeyEvent> <QTimer>)
set(QARVO_PCH_TESTS ${QARVO_PCH_UI} <gtest/gtest.h> <QTemporaryDir> <QTest>)
