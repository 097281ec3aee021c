/*
 * Passes clearing and setting a picture straight to the application's clipboard.
 */
#include "PictureClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

void QtPictureClipboard::clear()
{
    QGuiApplication::clipboard()->clear();
}

void QtPictureClipboard::setPicture(const QImage &picture)
{
    QGuiApplication::clipboard()->setImage(picture);
}
