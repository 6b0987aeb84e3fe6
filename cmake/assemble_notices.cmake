# The notices that go with every copy of the program: THIRD-PARTY-NOTICES with, appended
# word for word from the pinned source, the patent licence that dav1d's binaries must carry
# (dav1d's doc/PATENTS), which the repository does not copy.
#   cmake -DNOTICES=... -DDAV1D_PATENTS=... -DOUT=... -P assemble_notices.cmake
if(NOT EXISTS "${DAV1D_PATENTS}")
  message(FATAL_ERROR "no ${DAV1D_PATENTS}: fetch the third-party sources first (scripts/run or scripts/test)")
endif()
file(READ "${NOTICES}" notices)
file(READ "${DAV1D_PATENTS}" patents)
set(rule "===========================================================================================")
file(WRITE "${OUT}" "${notices}\n${rule}\ndav1d's doc/PATENTS, as the pinned source has it\n${rule}\n\n${patents}")
