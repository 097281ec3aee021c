#include "CommonDialog.h"

#include <QFileDialog>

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
