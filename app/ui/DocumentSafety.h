#pragma once
// The questions about unsaved work kept from a crash and about files changed by another
// program (the window's handlers are in DocumentSafety.cpp; the screenshots show the same).
#include "util/ui/DialogProvider.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

// The recovery dialog: its caption, its text for that many copies, a copy's line in its list
// (file, time, size), and its buttons Recover, Discard and Later (the escape button).
QString RecoveryCaption();
QString RecoveryListText(int copies);
TRecoveryEntry RecoveryEntry(const std::string& documentPath, std::int64_t savedAt, std::uintmax_t size, bool damaged);
const QStringList& RecoveryButtons();

// The status bar's notices when recovery copies cannot be written (with the reason), and
// when they are written again.
QString RecoveryFailedNotice(const std::string& reason);
QString RecoveryWorksNotice();

// The caption of the questions about the file on disk, and the question for a change: a
// reload for an unmodified document, an overwrite before saving a modified one.
QString ChangedOnDiskCaption();
QString ChangedOnDiskQuestion(const std::string& path, bool modified);
