# The stage timer of the scripts that run long (test.sh, build-windows.sh), so that a log shows
# where the time goes. Sourced, not run:
#   source scripts/stages.sh
#   stage "the build"     ends the stage running (saying what it took) and starts the next
#   stage_end             ends the stage running
#   stages_total WORDS    says what everything since the script started took, after WORDS
#                         ("all took", "everything passed in")
# Each stage says its wall-clock time and the processor time (user and system) its commands
# used: on a machine shared with other builds the wall-clock time says little, the processor
# time nearly the same from run to run. STAGE_PREFIX goes before each stage's name ("Windows: ").

# Processor seconds used so far by the commands this shell ran and waited for (and by theirs).
stages_cpu_seconds() {
  local stat fields
  read -r stat < "/proc/$$/stat"
  # After the command's name in parentheses: field 3 on; cutime and cstime are fields 16 and 17.
  read -r -a fields <<< "${stat##*) }"
  echo $(((fields[13] + fields[14]) / ${stages_ticks:-100}))
}
stages_ticks=$(getconf CLK_TCK 2>/dev/null || echo 100)

stage_name=""
stage_start=$SECONDS
stage_cpu_start=$(stages_cpu_seconds)
stages_start=$SECONDS
stages_cpu_start=$stage_cpu_start

stage_end() {
  if [ -n "$stage_name" ]; then
    echo "   ($stage_name took $((SECONDS - stage_start)) s," \
      "$(($(stages_cpu_seconds) - stage_cpu_start)) s of processor time)"
  fi
  stage_name=""
}

stage() {
  stage_end
  stage_name=$1
  stage_start=$SECONDS
  stage_cpu_start=$(stages_cpu_seconds)
  echo "== ${STAGE_PREFIX:-}$stage_name"
}

stages_total() {
  stage_end
  echo "== ${STAGE_PREFIX:-}$1 $((SECONDS - stages_start)) s," \
    "$(($(stages_cpu_seconds) - stages_cpu_start)) s of processor time"
}
