#pragma once

#include "Drives.h"

#include <QComboBox>

// A drop-down list of the machine's drives. Choosing a drive, by the user or by code, raises
// Change.
class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    // Filled with the mounted drives; the current one holds the working folder.
    explicit DriveListBox(QWidget *parent = nullptr);

    // Replaces the drives; the one that holds the working folder becomes the current one.
    void setDrives(const QList<::Drive> &drives, const QString &workingFolder);
    const QList<::Drive> &drives() const { return m_drives; }

    // The chosen drive; an empty one when the list has none.
    ::Drive Drive() const;
    // Chooses the drive mounted on root; false when there is none.
    bool setDrive(const QString &root);

signals:
    void Change();

private:
    QList<::Drive> m_drives;
};
