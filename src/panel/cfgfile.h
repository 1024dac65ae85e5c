// Settings files (*.cfg) as bytes: the block images of pages 0 to 6 one
// after the other (layout in panel/cfglayout.h), and what a load of a file
// of any length takes from it. No widgets, no files opened here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct BlockImages;

// The file's bytes from the images.
QByteArray ComposeCfg(const BlockImages& images);

// Copies the file's bytes into the images, each slice as far as the file
// reaches; bytes beyond the file's end keep their values, bytes beyond the
// last slice are ignored. Returns how many slices got at least one byte.
int ApplyCfg(QByteArrayView file, BlockImages& images);

// The status line after a load of a file of `fileSize` bytes, saying how
// much of it was taken: "nastavení načteno" for a whole settings file,
// "načteno jen 1000 z 91872 bajtů" for a short one, the bytes ignored at the
// end of a long one, "prázdný soubor: nic nenačteno" for an empty one.
QString CfgLoadText(qint64 fileSize);
