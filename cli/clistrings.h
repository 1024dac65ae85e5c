// The texts brenta-cli prints for a person, as ids of the string table:
// res/strings.tsv holds the Czech, res/strings.en.tsv the English, and
// PanelStr() gives the one of the current language (panel/language.h), so
// every message is in one language. What is not language stays in the code:
// paths, IMEIs, addresses, command and option names, the hex dump and the
// lines meant for scripts (probe, info, clock, book).
#pragma once

#include <QString>

class QFile;

namespace clistr {
enum Id : int {
  kByte = 600,
  kBytesFew = 601,
  kBytes = 602,
  kProblem = 603,
  kProblemsFew = 604,
  kProblems = 605,
  kCannotRead = 606,
  kCannotWrite = 607,
  kEmptyNothingToWrite = 608,
  kLargerThan = 609,
  kNotBelowTop = 610,
  kConfigShort = 611,
  kConfigLonger = 612,
  kSettingsShort = 613,
  kSettingsLonger = 614,
  kLeftAsItWas = 615,
  kNoFileWritten = 616,
  kNothingToWriteSame = 617,
  kChangedChunksWritten = 618,
  kTryHelp = 619,
  kUnknownList = 620,
  kUnknownOption = 621,
  kNeedsValue = 622,
  kNeedsPath = 623,
  kNeedsFileName = 624,
  kTimeoutRange = 625,
  kNoCommand = 626,
  kUsage = 627,
  kUnknownCommand = 628,
  kExcludeEachOther = 629,
  kPasswordCommandsAlone = 630,
  kNotImeiKey = 631,
  kNotImei = 632,
  kBelongsTo = 633,
  kBelongsToTwo = 634,
  kResumeAlone = 635,
  kBothCfgNamed = 636,
  kBothFilesNamed = 637,
  kMustBeNamed = 638,
  kKindOneOf = 639,
  kImportNeedsOutput = 640,
  kNotNumber = 641,
  kLenRange = 642,
  kPastLastAddress = 643,
  kPortLost = 644,
  kRefused = 645,
  kCannotOpen = 646,
  kNoAnswerOn = 647,
  kNoPortFound = 648,
  kNoPortOpened = 649,
  kNoPortAnswers = 650,
  kNoAnswerTo = 651,
  kFirmwareQuery = 652,
  kImeiQuery = 653,
  kSignalQuery = 654,
  kClockQuery = 655,
  kClockSetting = 656,
  kCreditQuery = 657,
  kAnswerNoImei = 658,
  kClockAnswerLength = 659,
  kReadAnswerLength = 660,
  kNoAnswerRead = 661,
  kNoAnswerWrite = 662,
  kNoText = 663,
  kPanelPasswordPrompt = 664,
  kProgress = 665,
  kNoBlocks = 666,
  kBlockReadLength = 667,
  kBlockNoAnswerRead = 668,
  kBlockNoAnswerWrite = 669,
  kBlocksWritten = 670,
  kConfigNotWhole = 671,
  kRefusedWrites = 672,
  kNotKnownByImei = 673,
  kCannotCreateFolder = 674,
  kCannotSaveBook = 675,
  kCannotBeginEntry = 676,
  kNoWayBack = 677,
  kJournalCannotGrow = 678,
  kEntryName = 679,
  kNoCopyUnknown = 680,
  kNoCopyOldFile = 681,
  kNoCopyKept = 682,
  kCopyOfPanel = 683,
  kRestoreStopped = 684,
  kNothingToResume = 685,
  kLastWriteOther = 686,
  kAllAccepted = 687,
  kCannotContinueEntry = 688,
  kRemainingWritten = 689,
  kNothingToUndo = 690,
  kNothingWritten = 691,
  kLeftAloneUnknown = 692,
  kPanelChanged = 693,
  kNothingToWriteBack = 694,
  kWrittenBack = 695,
  kBookHoldsNone = 696,
  kBookHoldsOne = 697,
  kPasswordPromptOf = 698,
  kNoPasswordGiven = 699,
  kKeyringCannotStore = 700,
  kKeyringCannotForget = 701,
  kKeyringHoldsNone = 702,
  kKeyringUnreadable = 703,
  kNoPasswordLine = 704,
  kPasswordLineLong = 705,
  kRefusedKeyringUnreadable = 706,
  kHelp1 = 707,
  kHelp2 = 708,
  kHelp3 = 709,
  kHelp4 = 710,
  kNoSuchFile = 711,
  kIsFolder = 712,
  kAccessDenied = 713,
  kUndoAllUnknown = 936,
  kUndoing = 937,
  kNotAcceptedWrite = 938,
  kBlockNotAccepted = 939,
  kFutureConfig = 940,
  kNotAcceptedRequest = 949,
  kUndoOf = 950,
  kIntoLocalBook = 2205,
  kMovedFromLocal = 2206,
  kStaysInLocal = 2207,
  kCannotAddNote = 2208,
  kHelp5 = 2209,
};
}  // namespace clistr

// Text `id` in the current language.
QString CliStr(clistr::Id id);

// A number of bytes with the noun's form for it: "1 bajt", "3 bajty",
// "512 bajtů"; "1 byte", "512 bytes".
QString BytesText(qint64 n);

// Why `file` did not open for reading: a missing file, a folder and a file
// without read permission in the current language, anything else as the
// system tells it.
QString OpenProblem(const QFile& file);
// Why `file` was not read by OpenRegularFile or ReadRegularFile
// (panel/inputfile.h), which gave `reason`: OpenProblem when it did not open
// or read, else `reason` (not a regular file, too large).
QString ReadProblem(const QFile& file, const QString& reason);
