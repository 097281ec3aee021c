#include "CommonDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <memory>

QStringList CommonDialog::filterList(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i);
        const QString pattern = parts.at(i + 1);
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        // The toolkit reads the pattern from the parentheses; descriptions here already
        // carry it, so only add it when one does not.
        if (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
            entries << description;
        else
            entries << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return entries;
}

void CommonDialog::show(FileDialogRequest::Mode mode)
{
    FileDialogRequest request;
    request.mode = mode;
    request.title = DialogTitle;
    request.filters = filterList(Filter);
    request.initialDir = InitDir;
    request.fileName = FileName;
    request.filterIndex = FilterIndex;

    const FileDialogResult result = m_runner.run(request);
    FileName = result.accepted ? result.fileName : QString();
    if (result.filterIndex >= 1)
        FilterIndex = result.filterIndex;
}

namespace {
// The toolkit's save dialog swaps the extension of the name typed for the one of each type
// the user picks. Names are taken exactly as the user gives them, so the name from just
// before the pick is put back once the dialog has handled it.
void keepTypedNameOnTypeChange(QFileDialog &dialog)
{
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!types || !name)
        return;
    auto before = std::make_shared<QString>();
    const auto remember = [name, before] { *before = name->text(); };
    // Both come before the activation: an index change from the keys, a highlight from the list.
    QObject::connect(types, &QComboBox::currentIndexChanged, name, remember);
    QObject::connect(types, &QComboBox::highlighted, name, remember);
    // Connected after the dialog's own handler, so it runs after it.
    QObject::connect(types, &QComboBox::activated, name, [name, before] {
        if (name->text() != *before)
            name->setText(*before);
    });
}
} // namespace

FileDialogResult QtFileDialogRunner::run(const FileDialogRequest &request)
{
    QFileDialog dialog(nullptr, request.title, request.initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setObjectName(QStringLiteral("cmmArquivo"));
    if (request.mode == FileDialogRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // No existence check: any name the user types is returned as it is.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.setNameFilters(request.filters);
    keepTypedNameOnTypeChange(dialog);
    const int position =
        std::clamp(request.filterIndex, 1, int(std::max<qsizetype>(1, request.filters.size())));
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.at(position - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    FileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (result.accepted)
        result.fileName = dialog.selectedFiles().constFirst();
    const qsizetype chosen = request.filters.indexOf(dialog.selectedNameFilter());
    result.filterIndex = chosen >= 0 ? int(chosen) + 1 : position;
    return result;
}
