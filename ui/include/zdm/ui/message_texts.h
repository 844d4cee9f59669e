// The texts of the program's own messages, shared by the main window, the diagram and the
// dialogs. They are shown exactly as they stand.
#pragma once

namespace zdm::texts {

inline constexpr const char* kProgramTitle = "Zorvu Data Modeller";
inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kSaveChanges = "Save changes?";
inline constexpr const char* kCycle = "Incorrect relation - cycle";
inline constexpr const char* kTooManyRelationships =
    "Maximum number of relationships has been exceeded";
inline constexpr const char* kTooManyTables = "Maximum number of tables has been exceeded";
inline constexpr const char* kErrorCreatingTable = "Error creating table";
inline constexpr const char* kNoTables = "There are no tables in the model.";
inline constexpr const char* kNoIndexes = "No tables - no indexes.";
inline constexpr const char* kNoAttributes = "There are no attributes in the model.";
inline constexpr const char* kImportIntoEmpty =
    "This version limit -\nYou can import attribute repository\nonly into empty model.";
inline constexpr const char* kErrorSql = "Error saving SQL script.";
inline constexpr const char* kErrorHtml = "Error saving HTML report.";
inline constexpr const char* kErrorTxt = "Error saving TXT file.";
inline constexpr const char* kErrorSavingModel = "Error saving model.";
inline constexpr const char* kNoTxtViewer =
    "You have not set up path to viewer of TXT and SQL files.\n\nUse menu [Settings] / "
    "[Other options...]";
inline constexpr const char* kNoHtmViewer =
    "You have not set up path to viewer of HTM files.\n\nUse menu [Settings] / [Other "
    "options...]";
// A viewer that started and then failed: the viewer setting and the status it ended with.
inline constexpr const char* kViewerFailed =
    "The viewer \"%1\" failed: it ended with exit status %2.";
inline constexpr const char* kViewerCrashed = "The viewer \"%1\" failed: it crashed.";
inline constexpr const char* kErrorPicture = "Error saving diagram picture.";
inline constexpr const char* kDiagramCrowded =
    "The diagram does not fit the drawing area: some boxes still overlap.";
inline constexpr const char* kDeleteEntity = "Do you really want to delete entity:";
// %1: how many entity boxes are selected.
inline constexpr const char* kDeleteEntities =
    "Do you really want to delete the %1 selected entities?";

} // namespace zdm::texts
