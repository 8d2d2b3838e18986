/*
 * Stands in for the user behind the dialog interface, so that no call waits for input. A test
 * fills the answer queues beforehand; a dialog call takes the front answer of its queue, or a
 * fixed fallback when that is empty, and the test then inspects the recorded calls. Each kind of
 * dialog has its own queue, so order matters only within a kind. Answers and records last as long
 * as the object, also across several windows.
 */
#pragma once
// Dialog answers given by a test instead of a user: each question takes the next queued
// answer; every message and error box is recorded.
#include "util/ui/DialogProvider.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class TScriptedDialogs final : public TDialogProvider {
public:
    struct TShownBox {
        QString text;
        QString caption;
        TMsgButtons buttons;
        TMsgIcon icon;
    };

    std::deque<TMsgResult> messageAnswers;
    // A queued nullopt is used up like a name. With {"a", nullopt}, the first dialog gets "a", the
    // second nothing, and a third also nothing because the queue is then empty.
    std::deque<std::optional<std::string>> fileAnswers;   // open and save dialogs, in order
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<TShownBox> boxes;
    std::vector<QString> errors;                          // the error box's messages
    std::vector<TFileDialogOptions> fileDialogs;          // what each file dialog was given

    TMsgResult MessageBox(QWidget*, const QString& text, const QString& caption, TMsgButtons buttons,
                          TMsgIcon icon) override
    {
        boxes.push_back({text, caption, buttons, icon});
        // The box is recorded before this, so unanswered ones are listed too. A box with only Ok
        // gets Ok; any other set of buttons gets Cancel.
        if (messageAnswers.empty()) return buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Cancel;
        const TMsgResult answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> OpenFileName(QWidget*, const TFileDialogOptions& options) override
    {
        return NextFile(options);
    }
    std::optional<std::string> SaveFileName(QWidget*, const TFileDialogOptions& options) override
    {
        return NextFile(options);
    }
    std::optional<std::string> FolderName(QWidget*, const std::string&) override
    {
        // Folder questions leave no record; only the shrinking queue shows that one was asked.
        if (folderAnswers.empty()) return std::nullopt;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    void ShowError(QWidget*, const QString& caption, const QString& message) override
    {
        // Grows in step with errors: the same index in both belongs to one error box.
        errorCaptions.push_back(caption);
        errors.push_back(message);
    }
    std::vector<QString> errorCaptions;

    struct TShownChoice {
        QString text;
        QString caption;
        TMsgIcon icon;
        QStringList buttons;
    };
    std::deque<int> choiceAnswers; // button indexes; the escape button when none is left
    std::vector<TShownChoice> choices;
    int Choose(QWidget*, const QString& text, const QString& caption, TMsgIcon icon, const QStringList& buttons,
               int escapeIndex) override
    {
        choices.push_back({text, caption, icon, buttons});
        if (choiceAnswers.empty()) return escapeIndex;
        // The index is returned as queued, without a check against buttons, so the test must queue
        // one that fits.
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }

    std::deque<TRecoveryAnswer> recoveryAnswers; // Later when none is left
    std::vector<std::vector<TRecoveryEntry>> recoveryLists; // what each recovery dialog listed
    TRecoveryAnswer ChooseRecovery(QWidget*, const std::vector<TRecoveryEntry>& entries) override
    {
        recoveryLists.push_back(entries);
        // The value-initialized answer serves as the fallback.
        if (recoveryAnswers.empty()) return {};
        const TRecoveryAnswer answer = recoveryAnswers.front();
        recoveryAnswers.pop_front();
        return answer;
    }

private:
    // Shared by the open and save dialogs, which therefore draw on one queue and one record in the
    // order they are asked.
    std::optional<std::string> NextFile(const TFileDialogOptions& options)
    {
        fileDialogs.push_back(options);
        if (fileAnswers.empty()) return std::nullopt;
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};
