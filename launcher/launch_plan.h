// What the Java launch starts, decided before the system is asked to start anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "launcher/ansi_arguments.h"
#include "launcher/program_lookup.h"

namespace tovra {

/// The most UTF-16 characters a command line may have: CreateProcessW takes 32,767 with the
/// terminating zero, and refuses a longer one with this error (ERROR_FILENAME_EXCED_RANGE).
inline constexpr size_t kMaxCommandLineLength = 32766;
inline constexpr uint32_t kCommandLineTooLongError = 206;

/// The program file to run and the command line to hand it, UTF-8.
struct LaunchPlan {
  std::string programPath;
  std::string commandLine;
};

/// The system's texts that the plan asks for: the ANSI form of a text, and the message for a
/// Windows error code.
struct SystemTexts {
  AnsiConversion ansiForm = nullptr;
  std::string (*message)(uint32_t code) = nullptr;
};

/// Finds the program for `javaPath` and encodes the Java command (word 0 the configured
/// text, then `params`). Refused with the text printed after "launch error ", in this order:
/// every lookup refusal; a batch file that cmd.exe could take for another, or whose arguments
/// it would read as commands; a word with a zero character or that is not valid UTF-8; a
/// word that the ANSI code page changes into other words; a command line too long to start.
Result<LaunchPlan> planJavaLaunch(std::string_view javaPath, const std::vector<std::string>& params,
                                  const LookupEnvironment& env, const FileProbe& files,
                                  const SystemTexts& system);

/// True for a program that Windows runs through cmd.exe: ".bat" or ".cmd", any letter case,
/// trailing dots and blanks aside.
bool isBatchFile(std::string_view programPath);

/// The refusal planJavaLaunch gives when `programPath`, found for `javaPath`, is a batch file
/// that cmd.exe could take for another or whose `params` it would read as commands; success
/// for any other program.
Error batchFileRefusal(std::string_view javaPath, std::string_view programPath,
                       const std::vector<std::string>& params);

/// False for a word that cannot be handed over exactly, and so is not handed over at all:
/// one with a zero character, or one that is not valid UTF-8.
bool passesExactly(std::string_view word);

/// True for an encoded command line short enough for the system to start.
bool fitsCommandLine(std::string_view commandLine);

}  // namespace tovra
