#pragma once
// The questions about unsaved work kept from a crash and about files changed by another
// program (the window's handlers are in DocumentSafety.cpp; the screenshots show the same).
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

// The recovery dialog: its caption, its text naming the document and the copy's time, and
// its buttons Recover, Discard and Later (the escape button).
QString RecoveryCaption();
QString RecoveryQuestion(const std::string& documentPath, std::int64_t savedAt);
const QStringList& RecoveryButtons();

// The caption of the questions about the file on disk, and the question for a change: a
// reload for an unmodified document, an overwrite before saving a modified one.
QString ChangedOnDiskCaption();
QString ChangedOnDiskQuestion(const std::string& path, bool modified);
