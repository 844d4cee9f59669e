// The model the main window works on: the editor that changes it, with its undo history, and
// the file it belongs to, which the history keeps beside each state (undo and redo bring back
// the file of the model they bring back). Whether it has unsaved changes is the history's
// clean mark alone.
#pragma once

#include "zdm/edit/model_editor.h"

#include <string>

namespace zdm {

class Document {
public:
    explicit Document(Model& model) : editor_(model) {}
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Model& model() const { return editor_.model(); }
    ModelEditor& editor() { return editor_; }
    const ModelEditor& editor() const { return editor_; }

    // The file the model belongs to; empty: untitled.
    const std::string& file() const { return editor_.file(); }
    void setFile(std::string path) { editor_.setFile(std::move(path)); }

    // The model differs from the state the history marks as its file's.
    bool modified() const { return !editor_.isClean(); }
    // The model as it stands is the one in its file (saved, opened, new).
    void markSaved() { editor_.markClean(); }

private:
    ModelEditor editor_;
};

} // namespace zdm
