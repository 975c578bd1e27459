#include "zr_gui/qt/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include "zr_gui/qt/convert.h"

namespace zr_gui::qt {
namespace {

enum Column { Name, Size, Kind, Modified };

QLocale locale_of(const std::string& language) {
  return language.empty() ? QLocale(QLocale::English, QLocale::UnitedStates)
                          : QLocale(QString::fromStdString(language).replace('-', '_'));
}

/// The program's own style of a date and time in this language, which is the language's short one.
QString date_time_pattern(const QLocale& locale) {
  return locale.dateFormat(QLocale::ShortFormat) + ", " + locale.timeFormat(QLocale::ShortFormat);
}

/// The toolkit's texts have no word for a folder in other languages than English, where the kinds of files come from
/// the types' own descriptions in the default locale's language: a folder's kind is taken from there too, with a
/// capital as the toolkit writes it.
QString folder_kind() {
  QString kind = QMimeDatabase().mimeTypeForName("inode/directory").comment();
  if (kind.isEmpty()) return QFileSystemModel::tr("Folder");
  kind[0] = kind[0].toUpper();
  return kind;
}

/// The file model writes dates and sizes in the system's locale, which need not be the language that the user chose.
class InLanguage final : public QIdentityProxyModel {
 public:
  InLanguage(QLocale locale, QObject* parent)
      : QIdentityProxyModel(parent),
        locale_(std::move(locale)),
        pattern_(date_time_pattern(locale_)),
        folder_kind_(folder_kind()) {}

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    if (index.column() == Modified) return written(files->lastModified(file));
    if (index.column() == Size && !files->isDir(file)) return locale_.formattedDataSize(files->size(file));
    if (index.column() == Kind && files->isDir(file)) return folder_kind_;
    return QIdentityProxyModel::data(index, role);
  }

  QString written(const QDateTime& time) const {
    // Some locales put a narrow space before AM and PM; the program writes a plain one.
    return locale_.toString(time, pattern_).replace(QChar(0x202f), ' ');
  }

 private:
  QLocale locale_;
  QString pattern_;
  QString folder_kind_;
};

/// The list of places beside the files is as narrow as it can be, and cuts the words of "Computer".
void show_whole_places(QFileDialog& dialog) {
  auto* places = dialog.findChild<QListView*>("sidebar");
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  if (!places || !splitter || splitter->count() < 2) return;
  const int wanted = static_cast<const QAbstractItemView*>(places)->sizeHintForColumn(0) + 2 * places->frameWidth() +
                     places->verticalScrollBar()->sizeHint().width();
  QList<int> sizes = splitter->sizes();
  if (sizes[0] >= wanted) return;
  const int more = wanted - sizes[0];
  sizes[0] = wanted;
  sizes[1] -= std::min(more, sizes[1] / 2);
  splitter->setSizes(sizes);
  dialog.resize(dialog.width() + more, dialog.height());
}

/// The dialog sizes its columns for English words and an American date, and not for the files that it lists: each
/// column grows to its header's words and to its widest file's text, as the files come.
void show_whole_columns(QFileDialog& dialog, const InLanguage& model) {
  auto* tree = dialog.findChild<QTreeView*>("treeView");
  if (!tree) return;
  const auto fit = [tree, &dialog] {
    QHeaderView* header = tree->header();
    for (int section = 0; section < header->count(); ++section) {
      const int words = static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(section);
      header->resizeSection(section, std::max({header->sectionSize(section), header->sectionSizeHint(section), words}));
    }
    // The dialog grows to show them all, as far as the screen goes.
    const int missing = header->length() - tree->viewport()->width();
    if (missing <= 0 || !dialog.isVisible()) return;
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() : dialog.width() + missing;
    dialog.resize(std::min(dialog.width() + missing + 2, room), dialog.height());
  };
  fit();
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, tree, fit, Qt::QueuedConnection);
  // A folder whose files were listed before, with the folder around it, shows them without inserting a row.
  if (const auto* files = qobject_cast<const QFileSystemModel*>(model.sourceModel()))
    QObject::connect(files, &QFileSystemModel::rootPathChanged, tree, fit, Qt::QueuedConnection);
  // Its size is known only once it shows.
  QTimer::singleShot(0, tree, fit);
  QTimer::singleShot(0, tree, [&dialog] { show_whole_places(dialog); });
}

/// The downloads, where they are. The dialog takes a folder that is missing for a file in the one around it, and
/// would open there with "Downloads" typed as the file's name.
QString starting_folder() {
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return QDir(downloads).exists() ? downloads : QDir::homePath();
}

}  // namespace

QPalette widget_colors(const Theme& theme) {
  QPalette colors;
  const QColor ground = to_qt(theme.background, theme);
  const QColor ink = to_qt(theme.text, theme);
  const QColor greyed = to_qt(theme.placeholder, theme);
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) colors.setColor(role, ground);
  colors.setColor(QPalette::AlternateBase, ground.lightness() < 128 ? ground.lighter(115) : ground.darker(104));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
    colors.setColor(role, ink);
  colors.setColor(QPalette::ToolTipBase, ground);
  colors.setColor(QPalette::PlaceholderText, greyed);
  colors.setColor(QPalette::Highlight, to_qt(theme.accent.faded(0.3f), theme));
  colors.setColor(QPalette::HighlightedText, ink);
  for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    colors.setColor(QPalette::Disabled, role, greyed);
  // Some styles etch a greyed text by drawing it again in this colour: on the ground it is drawn once, and not doubled
  // in white in the dark theme.
  colors.setColor(QPalette::Disabled, QPalette::Light, ground);
  return colors;
}

QFileDialog* make_file_dialog(QWidget* parent, const FileDialog& wanted, bool saving, const Theme& theme,
                              const std::string& language) {
  QStringList patterns;
  for (const auto& extension : wanted.extensions) patterns << "*." + to_qt(extension);
  auto* dialog = new QFileDialog(parent, to_qt(wanted.title), starting_folder());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setPalette(widget_colors(theme));
  const QLocale locale = locale_of(language);
  dialog->setLocale(locale);
  auto* model = new InLanguage(locale, dialog);
  dialog->setProxyModel(model);
  dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!patterns.isEmpty()) {
    dialog->setNameFilter(QString("%1 (%2)").arg(to_qt(wanted.filter_name), patterns.join(' ')));
    dialog->setDefaultSuffix(to_qt(wanted.extensions.front()));
  }
  if (saving) dialog->selectFile(to_qt(wanted.file_name));
  show_whole_columns(*dialog, *model);
  return dialog;
}

}  // namespace zr_gui::qt
